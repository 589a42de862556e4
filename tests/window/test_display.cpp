#include "test_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

extern char** environ;

namespace vwm::test {
namespace {

bool on_path(const char* tool) {
    const std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

template <typename T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

pid_t spawn_with(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
                 const std::filesystem::path& stderr_file, int keep_fd = -1) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e)
        env_strings.emplace_back(*e);
    for (const auto& e : extra_env)
        env_strings.push_back(e);
    std::vector<char*> envp;
    for (auto& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, stderr_file.empty() ? "/dev/null" : stderr_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    (void)keep_fd;
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

void stop(pid_t& pid, int signal) {
    if (pid > 0) {
        ::kill(pid, signal);
        ::waitpid(pid, nullptr, 0);
    }
    pid = 0;
}

}  // namespace

bool TestDisplay::tools_available() {
    return on_path("Xvfb") && on_path("xdotool");
}

TestDisplay::TestDisplay(Options options) : options_(options) {
    std::vector<std::string> extra;
    if (!options.shared_memory)
        extra = {"-extension", "MIT-SHM"};
    std::string error;
    if (!server_.start(options.width, options.height, &error, extra))
        return;
    name_ = server_.display();
    int screen = 0;
    connection_ = xcb_connect(name_.c_str(), &screen);
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        server_.stop();
        return;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

TestDisplay::~TestDisplay() {
    for (pid_t& p : programs_)
        stop(p, SIGKILL);
    window_manager_.stop();
    if (connection_)
        xcb_disconnect(connection_);
    server_.stop();
}

void TestDisplay::kill_server() {
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
    server_.stop();
}

bool TestDisplay::start_window_manager() {
    std::string error;
    return connection_ && window_manager_.start(name_, &error);
}

pid_t TestDisplay::spawn(const std::string& program, const std::vector<std::string>& env,
                         const std::filesystem::path& stderr_file) {
    std::vector<std::string> all = {"DISPLAY=" + name_};
    all.insert(all.end(), env.begin(), env.end());
    const pid_t pid = spawn_with({program}, all, stderr_file);
    if (pid)
        programs_.push_back(pid);
    return pid;
}

std::optional<int> TestDisplay::wait_for_exit(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::erase(programs_, pid);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        ::usleep(20000);
    }
    return std::nullopt;
}

std::uint32_t TestDisplay::atom(const std::string& name) {
    if (auto it = atoms_.find(name); it != atoms_.end())
        return it->second;
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    const std::uint32_t a = reply ? reply->atom : 0;
    atoms_[name] = a;
    return a;
}

std::vector<std::uint8_t> TestDisplay::property_bytes(std::uint32_t window, std::uint32_t property,
                                                      std::uint32_t type, std::uint8_t* format) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1u << 20), nullptr));
    if (!reply)
        return {};
    if (format)
        *format = reply->format;
    const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    return std::vector<std::uint8_t>(data, data + std::max(0, length));
}

std::optional<std::string> TestDisplay::text_property(std::uint32_t window, const std::string& name) {
    std::uint8_t format = 0;
    const auto bytes = property_bytes(window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, &format);
    if (bytes.empty() && format == 0)
        return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

bool TestDisplay::set_root_text(const std::string& name, const std::string& text) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom(name), XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
    return xcb_flush(connection_) > 0;
}

bool TestDisplay::set_cardinals(std::uint32_t window, const std::string& name, const std::string& type,
                                const std::vector<std::uint32_t>& values) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(name), atom(type), 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
    return xcb_flush(connection_) > 0;
}

std::vector<std::uint32_t> TestDisplay::cardinals(std::uint32_t window, const std::string& name) {
    std::uint8_t format = 0;
    const auto bytes = property_bytes(window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, &format);
    std::vector<std::uint32_t> out(format == 32 ? bytes.size() / 4 : 0);
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

std::vector<std::string> TestDisplay::atom_names(std::uint32_t window, const std::string& name) {
    std::vector<std::string> out;
    for (std::uint32_t a : cardinals(window, name)) {
        Reply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, a), nullptr));
        if (reply) {
            out.emplace_back(xcb_get_atom_name_name(reply.get()),
                             static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
        }
    }
    return out;
}

std::uint32_t TestDisplay::transient_for(std::uint32_t window) {
    const auto v = cardinals(window, "WM_TRANSIENT_FOR");
    return v.empty() ? 0 : v[0];
}

std::uint32_t TestDisplay::wm_state(std::uint32_t window) {
    const auto v = cardinals(window, "WM_STATE");
    return v.empty() ? 0 : v[0];
}

bool TestDisplay::is_mapped(std::uint32_t window) {
    Reply<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::uint32_t TestDisplay::parent_of(std::uint32_t window) {
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    return tree ? tree->parent : 0;
}

Rect TestDisplay::geometry_in_root(std::uint32_t window) {
    Reply<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!g || !t)
        return Rect{};
    return Rect{t->dst_x, t->dst_y, g->width, g->height};
}

void TestDisplay::collect(std::uint32_t parent, const std::string& instance, int depth,
                          std::vector<XWindow>& out) {
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    // query_tree lists bottom to top; the caller wants topmost first.
    for (int i = n - 1; i >= 0; --i) {
        const xcb_window_t w = children[i];
        if (!is_mapped(w))
            continue;
        const auto cls = text_property(w, "WM_CLASS");
        if (cls && cls->substr(0, cls->find('\0')) == instance) {
            Reply<xcb_get_window_attributes_reply_t> attrs(xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, w), nullptr));
            XWindow x;
            x.id = w;
            x.rect = geometry_in_root(w);
            x.override_redirect = attrs && attrs->override_redirect;
            x.name = text_property(w, "_NET_WM_NAME").value_or("");
            out.push_back(x);
        } else if (depth < 3) {
            collect(w, instance, depth + 1, out);  // a manager's frame around a client
        }
    }
}

std::string TestDisplay::describe_tree() {
    std::string out;
    std::function<void(std::uint32_t, int)> walk = [&](std::uint32_t parent, int depth) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr));
        if (!tree || depth > 4)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
            const xcb_window_t w = children[i];
            const Rect r = geometry_in_root(w);
            std::string cls = text_property(w, "WM_CLASS").value_or("");
            cls = cls.substr(0, cls.find('\0'));
            out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(w) + " " + cls +
                   " \"" + text_property(w, "_NET_WM_NAME").value_or("") + "\" " + std::to_string(r.x) + "," +
                   std::to_string(r.y) + " " + std::to_string(r.cx) + "x" + std::to_string(r.cy) +
                   (is_mapped(w) ? " mapped" : "") + " state " + std::to_string(wm_state(w)) + "\n";
            walk(w, depth + 1);
        }
    };
    if (connection_)
        walk(root_, 0);
    return out;
}

std::vector<TestDisplay::XWindow> TestDisplay::windows_of(const std::string& instance) {
    std::vector<XWindow> out;
    if (connection_)
        collect(root_, instance, 0, out);
    return out;
}

bool TestDisplay::send_delete_window(std::uint32_t window) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    return xcb_flush(connection_) > 0;
}

bool TestDisplay::destroy_window(std::uint32_t window) {
    xcb_destroy_window(connection_, window);
    return xcb_flush(connection_) > 0;
}

bool TestDisplay::send_root_message(std::uint32_t window, const std::string& type,
                                    std::vector<std::uint32_t> data) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom(type);
    for (std::size_t i = 0; i < data.size() && i < 5; ++i)
        e.data.data32[i] = data[i];
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    return xcb_flush(connection_) > 0;
}

gfx::Image TestDisplay::screen_image() {
    gfx::Image out(options_.width, options_.height);
    // In bands, to stay under the server's request length.
    const int band = 128;
    for (int y = 0; y < options_.height; y += band) {
        const int rows = std::min(band, options_.height - y);
        Reply<xcb_get_image_reply_t> img(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, static_cast<std::int16_t>(y),
                          static_cast<std::uint16_t>(options_.width), static_cast<std::uint16_t>(rows), ~0u),
            nullptr));
        if (!img || xcb_get_image_data_length(img.get()) < options_.width * rows * 4)
            return gfx::Image{};
        const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(img.get()));
        for (int r = 0; r < rows; ++r) {
            for (int x = 0; x < options_.width; ++x)
                out.at(x, y + r) = data[static_cast<std::size_t>(r) * options_.width + x] & 0x00FFFFFFu;
        }
    }
    return out;
}

int TestDisplay::xdotool(const std::string& args) {
    const std::string command = "DISPLAY=" + name_ + " xdotool " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vwm::test
