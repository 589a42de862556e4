/*
 * Parses a libwayland debug log once into a list of messages, then answers each question by
 * scanning that list from the start. Objects are matched by their printed "iface@N" text, and the
 * creating requests link them: a "new id" argument names the object made, and the other argument
 * or the request's own object names what it belongs to. Lookups of a single object let a later
 * match overwrite an earlier one, so they describe the last such object in the log.
 */
#include "support/wayland_protocol_log.h"

#include <fstream>

namespace vwm::testing {
namespace {

// "a, b, "c, d"" as its arguments, commas in quoted text kept.
std::vector<std::string> split_args(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        // The quote marks stay in the argument, so a title arrives with them around it and numbers
        // and ids without.
        if (c == ',' && !quoted) {
            out.push_back(current);
            current.clear();
            continue;
        }
        // Only spaces before an argument are dropped; those inside, as in "new id wl_buffer@5",
        // must survive for new_id().
        if (!(c == ' ' && current.empty()))
            current += c;
    }
    // Empty parentheses give no arguments, not one empty argument, so the size checks of the
    // callers hold.
    if (!current.empty())
        out.push_back(current);
    return out;
}

std::optional<int> number(const std::string& text) {
    // std::stoi throws on text that does not begin with a number and on one too large for int;
    // both become nullopt.
    try {
        return std::stoi(text);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

WaylandProtocolLog WaylandProtocolLog::read(const std::string& path) {
    WaylandProtocolLog log;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // "[1234.567]  -> iface@N.name(args)" or "[1234.567] iface@N.name(args)"
        if (line.empty() || line[0] != '[')
            continue;
        std::size_t at = line.find(']');
        if (at == std::string::npos)
            continue;
        Message m;
        std::string rest = line.substr(at + 1);
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        rest = rest.substr(start);
        if (rest.rfind("-> ", 0) == 0) {
            m.request = true;
            rest = rest.substr(3);
        }
        const std::size_t open = rest.find('(');
        const std::size_t dot = rest.rfind('.', open);
        // The test of open comes first because rest can be empty once the arrow is cut off, and
        // back() needs a character.
        if (open == std::string::npos || dot == std::string::npos || rest.back() != ')')
            continue;
        m.object = rest.substr(0, dot);
        m.name = rest.substr(dot + 1, open - dot - 1);
        m.args = split_args(rest.substr(open + 1, rest.size() - open - 2));
        log.messages_.push_back(std::move(m));
    }
    return log;
}

std::string WaylandProtocolLog::new_id(const std::string& arg) {
    const std::string marker = "new id ";
    // An argument without the marker gives an empty string.
    return arg.rfind(marker, 0) == 0 ? arg.substr(marker.size()) : std::string();
}

std::string WaylandProtocolLog::toplevel_titled(const std::string& title) const {
    std::string found;
    for (const Message& m : messages_) {
        if (m.request && m.name == "set_title" && m.object.rfind("xdg_toplevel@", 0) == 0 &&
            !m.args.empty() && m.args[0] == "\"" + title + "\"")
            found = m.object;
    }
    return found;
}

std::string WaylandProtocolLog::surface_titled(const std::string& title) const {
    const std::string toplevel = toplevel_titled(title);
    std::string xdg;
    for (const Message& m : messages_) {
        if (m.request && m.name == "get_toplevel" && !m.args.empty() && new_id(m.args[0]) == toplevel)
            xdg = m.object;
    }
    std::string surface;
    for (const Message& m : messages_) {
        if (m.request && m.name == "get_xdg_surface" && m.args.size() >= 2 && new_id(m.args[0]) == xdg)
            surface = m.args[1];
    }
    // Tested here because an empty toplevel would equal new_id() of an argument that creates
    // nothing.
    return toplevel.empty() ? std::string() : surface;
}

std::string WaylandProtocolLog::xdg_surface_of(const std::string& surface) const {
    std::string xdg;
    for (const Message& m : messages_) {
        if (m.request && m.name == "get_xdg_surface" && m.args.size() >= 2 && m.args[1] == surface)
            xdg = new_id(m.args[0]);
    }
    return xdg;
}

std::vector<Size> WaylandProtocolLog::attached_sizes(const std::string& surface) const {
    std::vector<std::pair<std::string, Size>> buffers;  // the latest size of each buffer id
    std::vector<Size> out;
    for (const Message& m : messages_) {
        if (m.request && m.name == "create_buffer" && m.args.size() >= 4) {
            const auto w = number(m.args[2]), h = number(m.args[3]);
            if (w && h)
                buffers.emplace_back(new_id(m.args[0]), Size{*w, *h});
        } else if (m.request && m.object == surface && m.name == "attach" && !m.args.empty()) {
            // Ids are reused once a buffer is destroyed, so the newest entry wins, and the single
            // pass gives each attach the size known at that moment. An attach of no buffer matches
            // nothing and adds no size.
            for (auto it = buffers.rbegin(); it != buffers.rend(); ++it) {
                if (it->first == m.args[0]) {
                    out.push_back(it->second);
                    break;
                }
            }
        }
    }
    return out;
}

std::vector<Size> WaylandProtocolLog::window_geometries(const std::string& surface) const {
    const std::string xdg = xdg_surface_of(surface);
    std::vector<Size> out;
    for (const Message& m : messages_) {
        // The arguments are x, y, width and height; the offset is left out.
        if (m.request && m.object == xdg && m.name == "set_window_geometry" && m.args.size() == 4) {
            const auto w = number(m.args[2]), h = number(m.args[3]);
            if (w && h)
                out.push_back(Size{*w, *h});
        }
    }
    return out;
}

std::vector<int> WaylandProtocolLog::decoration_modes(const std::string& surface) const {
    const std::string xdg = xdg_surface_of(surface);
    std::string toplevel;
    for (const Message& m : messages_) {
        if (m.request && m.object == xdg && m.name == "get_toplevel" && !m.args.empty())
            toplevel = new_id(m.args[0]);
    }
    std::string decoration;
    for (const Message& m : messages_) {
        if (m.request && m.name == "get_toplevel_decoration" && m.args.size() >= 2 && m.args[1] == toplevel)
            decoration = new_id(m.args[0]);
    }
    std::vector<int> out;
    for (const Message& m : messages_) {
        // The mode is told in an event, so requests are passed over here.
        if (!m.request && m.object == decoration && m.name == "configure" && !m.args.empty()) {
            if (const auto mode = number(m.args[0]))
                out.push_back(*mode);
        }
    }
    return out;
}

std::size_t WaylandProtocolLog::count(const std::string& name, bool request) const {
    std::size_t n = 0;
    for (const Message& m : messages_)
        n += m.request == request && m.name == name ? 1 : 0;
    return n;
}

std::optional<std::size_t> WaylandProtocolLog::find(const std::string& object, const std::string& name,
                                                    std::size_t from) const {
    // Requests and events both match. Passing the last index plus one as `from` continues a
    // search.
    for (std::size_t i = from; i < messages_.size(); ++i) {
        if (messages_[i].object == object && messages_[i].name == name)
            return i;
    }
    return std::nullopt;
}

}  // namespace vwm::testing
