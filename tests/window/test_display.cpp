/*
 * Runs a private X server and keeps a second client connection, `look_`, through which windows are
 * read, changed and sent messages. Programs under test run as child processes with DISPLAY set to
 * that server, and input goes in through xdotool. Window lists come from walking the tree down
 * from the root, so they show the state at the moment of the call, and a caller that needs a later
 * state polls. `look_` is null after a failed start or kill_server(); the calls that read or
 * change a window then must not be made, so check started() first.
 */
#include "test_display.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "support/x_server_suite.h"

namespace vwm::test {
bool TestDisplay::tools_available() {
    return testing::XServer::available() && testing::on_path("xdotool");
}

// Either both the server and the observer stand at the end or neither does, which lets started()
// test `look_` alone.
TestDisplay::TestDisplay(Options options) : options_(options) {
    server_ = testing::start_x_server(options);
    if (!server_)
        return;
    name_ = server_->display();
    look_ = std::make_unique<testing::XObserver>(name_);
    if (!look_->ok()) {
        look_.reset();
        server_.reset();
    }
}

// Clients go before the server they are connected to; the other way round they would see their
// display vanish while still running.
TestDisplay::~TestDisplay() {
    programs_.clear();  // each killed if still running
    window_manager_.stop();
    look_.reset();
    server_.reset();
}

// The observer is dropped first, so started() is false from here on and windows_of() gives an
// empty list. `programs_` is left alone: wait_for_exit() can still tell how a program ended when
// its display went.
void TestDisplay::kill_server() {
    look_.reset();
    if (server_)
        server_->stop();
}

bool TestDisplay::start_window_manager() {
    std::string error;
    return look_ && window_manager_.start(name_, &error);
}

bool TestDisplay::replace_window_manager() {
    std::string error;
    return look_ && window_manager_.replace(name_, &error);
}

// Returns 0 when the program cannot be started. A started child stays in `programs_` even after it
// ends, so that wait_for_exit() can find it by pid.
pid_t TestDisplay::spawn(const std::string& program, const std::vector<std::string>& env,
                         const std::filesystem::path& stderr_file) {
    std::vector<std::string> overrides{"DISPLAY=" + name_};
    overrides.insert(overrides.end(), env.begin(), env.end());
    const std::vector<std::string> entries = testing::environment_with(overrides);
    auto child = std::make_unique<testing::ChildProcess>();
    if (!child->start_silent({program}, entries, stderr_file.string()))
        return 0;
    programs_.push_back(std::move(child));
    return programs_.back()->pid();
}

// A pid that spawn() did not return gives nullopt too, the same answer as for a program still
// running.
std::optional<int> TestDisplay::wait_for_exit(pid_t pid, int seconds) {
    const auto it =
        std::find_if(programs_.begin(), programs_.end(), [&](const auto& p) { return p->pid() == pid; });
    return it == programs_.end() ? std::nullopt : (*it)->wait_for_exit(seconds);
}

std::string TestDisplay::text_property(std::uint32_t window, const std::string& name) {
    return look_->text(window, name);
}

bool TestDisplay::set_root_text(const std::string& name, const std::string& text) {
    look_->set_text(look_->root(), name, text);
    return look_->ok();
}

bool TestDisplay::set_cardinals(std::uint32_t window, const std::string& name, const std::string& type,
                                const std::vector<std::uint32_t>& values) {
    look_->set_cards(window, name, type, values);
    return look_->ok();
}

std::vector<std::uint32_t> TestDisplay::cardinals(std::uint32_t window, const std::string& name) {
    return look_->cards(window, name);
}

// The property's 32-bit values are taken as atom ids and each is turned into its name.
std::vector<std::string> TestDisplay::atom_names(std::uint32_t window, const std::string& name) {
    return look_->atom_names(look_->cards(window, name));
}

std::uint32_t TestDisplay::atom(const std::string& name) {
    return look_->atom(name);
}

std::uint32_t TestDisplay::transient_for(std::uint32_t window) {
    const auto v = cardinals(window, "WM_TRANSIENT_FOR");
    return v.empty() ? 0 : v[0];
}

// The property holds the state and then an icon window; just the state is returned, so {3, 0}
// gives 3.
std::uint32_t TestDisplay::wm_state(std::uint32_t window) {
    const auto v = cardinals(window, "WM_STATE");
    return v.empty() ? 0 : v[0];
}

// Viewable in X means that the window and all its ancestors are mapped, so a client inside an
// unmapped frame counts as not mapped.
bool TestDisplay::is_mapped(std::uint32_t window) {
    return look_->viewable(window);
}

std::uint32_t TestDisplay::parent_of(std::uint32_t window) {
    return look_->parent(window);
}

// An empty Rect when the server gives no geometry, as for a window already gone.
Rect TestDisplay::geometry_in_root(std::uint32_t window) {
    const auto g = look_->geometry(window);
    return g ? Rect{g->x, g->y, g->width, g->height} : Rect{};
}

// Appends the matches under `parent` to `out`. A window that matches is not searched further, so a
// program's own child windows are not listed; one that doesn't match may be a frame and is
// entered, down to four levels below the root (depth 0 to 3).
void TestDisplay::collect(std::uint32_t parent, const std::string& instance, int depth,
                          std::vector<XWindow>& out) {
    const std::vector<xcb_window_t> children = look_->children(parent);
    // Listed bottom to top; the caller wants topmost first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const xcb_window_t w = *it;
        if (!is_mapped(w))
            continue;
        const std::string cls = text_property(w, "WM_CLASS");
        // WM_CLASS is two strings, each ended by a NUL, instance first: "vantrel\0Vantrel\0" is
        // cut to "vantrel".
        if (!cls.empty() && cls.substr(0, cls.find('\0')) == instance) {
            // The window can go away between two requests, so the attributes may be missing; it is
            // then listed as not override-redirect.
            const auto attrs = look_->attributes(w);
            XWindow x;
            x.id = w;
            x.rect = geometry_in_root(w);
            x.override_redirect = attrs && attrs->override_redirect;
            x.name = text_property(w, "_NET_WM_NAME");
            out.push_back(x);
        } else if (depth < 3) {
            collect(w, instance, depth + 1, out);  // a manager's frame around a client
        }
    }
}

// Unlike collect(), this shows unmapped windows and those of other programs, and goes on below a
// match, to five levels. Siblings are topmost first, indented two spaces a level.
std::string TestDisplay::describe_tree() {
    std::string out;
    std::function<void(std::uint32_t, int)> walk = [&](std::uint32_t parent, int depth) {
        if (depth > 4)
            return;
        const std::vector<xcb_window_t> children = look_->children(parent);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const xcb_window_t w = *it;
            const Rect r = geometry_in_root(w);
            std::string cls = text_property(w, "WM_CLASS");
            cls = cls.substr(0, cls.find('\0'));
            out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(w) + " " + cls +
                   " \"" + text_property(w, "_NET_WM_NAME") + "\" " + std::to_string(r.x) + "," +
                   std::to_string(r.y) + " " + std::to_string(r.cx) + "x" + std::to_string(r.cy) +
                   (is_mapped(w) ? " mapped" : "") + " state " + std::to_string(wm_state(w)) + "\n";
            walk(w, depth + 1);
        }
    };
    if (look_)
        walk(look_->root(), 0);
    return out;
}

std::vector<TestDisplay::XWindow> TestDisplay::windows_of(const std::string& instance) {
    std::vector<XWindow> out;
    if (look_)
        collect(look_->root(), instance, 0, out);
    return out;
}

// A request the program may answer as it likes, for instance with a question; destroy_window()
// leaves it no choice.
bool TestDisplay::send_delete_window(std::uint32_t window) {
    look_->client_message(window, look_->atom("WM_PROTOCOLS"),
                          {look_->atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME});
    return look_->ok();
}

bool TestDisplay::destroy_window(std::uint32_t window) {
    look_->destroy(window);
    return look_->ok();
}

bool TestDisplay::send_root_message(std::uint32_t window, const std::string& type,
                                    std::vector<std::uint32_t> data) {
    look_->root_message(window, look_->atom(type), std::move(data));
    return look_->ok();
}

bool TestDisplay::ping_twice(std::uint32_t window) {
    // A connection of its own, whose events are only the answers.
    xcb_connection_t* c = xcb_connect(name_.c_str(), nullptr);
    // xcb_connect returns an object even on failure, so the error is asked for separately and the
    // disconnect at the end is due either way.
    bool answered = xcb_connection_has_error(c) == 0;
    const xcb_window_t root = look_->root();
    // A program answers a ping by sending the message back to the root window, where clients that
    // selected substructure events receive it.
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (answered)
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t protocols = look_->atom("WM_PROTOCOLS");
    const xcb_atom_t ping = look_->atom("_NET_WM_PING");
    for (std::uint32_t round = 1; answered && round <= 2; ++round) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = protocols;
        m.data.data32[0] = ping;
        // The round number goes in the timestamp field, which the answer repeats, so a late answer
        // to round 1 cannot pass for round 2.
        m.data.data32[1] = round;
        m.data.data32[2] = window;
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        xcb_flush(c);
        // Cleared for this round; if no answer comes within 10 seconds it stays false, which also
        // ends the outer loop.
        answered = false;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!answered && std::chrono::steady_clock::now() < give_up && !xcb_connection_has_error(c)) {
            xcb_generic_event_t* e = xcb_poll_for_event(c);
            if (e == nullptr) {
                ::usleep(2000);
                continue;
            }
            const auto* r = reinterpret_cast<const xcb_client_message_event_t*>(e);
            // The top bit marks events made by SendEvent: a client message, 33, arrives as 161,
            // and 161 & 0x7F is 33. Other events from the root, such as windows being mapped, fail
            // the test and are dropped.
            answered = (e->response_type & 0x7F) == XCB_CLIENT_MESSAGE && r->type == protocols &&
                       r->data.data32[0] == ping && r->data.data32[1] == round && r->data.data32[2] == window;
            std::free(e);
        }
    }
    xcb_disconnect(c);
    return answered;
}

gfx::Image TestDisplay::screen_image() {
    gfx::Image out(options_.width, options_.height);
    // In bands, to stay under the server's request length.
    const int band = 128;
    // The last band may be shorter: a height of 600 gives four bands of 128 rows and one of 88. A
    // band that cannot be read makes the whole result an empty image, never a partly filled one.
    for (int y = 0; y < options_.height; y += band) {
        const int rows = std::min(band, options_.height - y);
        const auto pixels = look_->pixels(look_->root(), XRect{0, y, options_.width, rows});
        if (pixels.empty())
            return gfx::Image{};
        for (int r = 0; r < rows; ++r) {
            for (int x = 0; x < options_.width; ++x)
                out.at(x, y + r) = pixels[static_cast<std::size_t>(r) * options_.width + x];
        }
    }
    return out;
}

// Blocks until xdotool ends, for at most 30 seconds.
int TestDisplay::xdotool(const std::string& args) {
    std::vector<std::string> argv{"xdotool"};
    for (std::string& word : testing::words(args))
        argv.push_back(std::move(word));
    const auto status = testing::run_to_end(
        testing::Launch{.args = argv, .env = testing::environment_with({"DISPLAY=" + name_})},
        std::chrono::seconds(30));
    return status ? *status : -1;
}

}  // namespace vwm::test
