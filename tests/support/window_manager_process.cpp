#include "support/window_manager_process.h"

#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>
#include <vector>

#include "support/xcb_reply.h"

namespace vwm::testing {
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    XcbReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool has_property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    return r && r->format != 0;
}

xcb_window_t parent_of(xcb_connection_t* c, xcb_window_t w) {
    XcbReply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    return t ? t->parent : 0;
}

bool window_exists(xcb_connection_t* c, xcb_window_t w) {
    XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    return g != nullptr;
}

// The window a running manager names on the root, that names itself; 0 if none.
xcb_window_t check_window(xcb_connection_t* c, xcb_window_t root, xcb_atom_t check) {
    const auto named = [&](xcb_window_t w) -> xcb_window_t {
        XcbReply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
        return r && r->format == 32 && xcb_get_property_value_length(r.get()) == 4
                   ? *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()))
                   : 0;
    };
    const xcb_window_t w = named(root);
    return w != 0 && named(w) == w ? w : 0;
}

// Waits until a manager names itself on the root: one that took over from
// another (whose end was waited for) takes the windows in as it starts.
bool wait_until_announced(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool announced = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
        for (int i = 0; i < 500 && !announced; ++i) {
            announced = check_window(c, root, check) != 0;
            if (!announced)
                ::usleep(20000);
        }
    }
    xcb_disconnect(c);
    return announced;
}

// Waits until the manager has taken a probe window in: reparented it, or
// given it a WM_STATE.
bool wait_until_managing(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t wm_state = atom(c, "WM_STATE");
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    bool managing = false;
    for (int i = 0; i < 500 && !managing; ++i) {
        const bool announced = has_property(c, root, check);
        if (announced && i % 25 == 0) {
            // Asked for again until the manager takes it.
            xcb_unmap_window(c, probe);
            xcb_map_window(c, probe);
            xcb_flush(c);
        }
        managing = announced && (parent_of(c, probe) != root || has_property(c, probe, wm_state));
        if (!managing)
            ::usleep(20000);
    }
    const xcb_window_t frame = managing ? parent_of(c, probe) : root;
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    // The manager must be done with the probe before this connection ends:
    // the server gives its ids to the next client, and that client's first
    // window would be taken for the probe, framed at the probe's size.
    for (int i = 0; managing && frame != root && i < 1500 && window_exists(c, frame); ++i)
        ::usleep(20000);
    xcb_disconnect(c);
    return managing;
}

}  // namespace

bool WindowManagerProcess::available() {
    return on_path("openbox");
}

bool WindowManagerProcess::start(const std::string& display, std::string* error) {
    return launch(display, {}, error) && taking_windows_in(display, error);
}

bool WindowManagerProcess::replace(const std::string& display, std::string* error) {
    std::unique_ptr<ChildProcess> old = std::move(process_);
    if (!launch(display, {"--replace"}, error))
        return false;
    if (old && !old->wait_for_exit(10)) {
        *error = "the manager that was replaced did not end";
        return false;
    }
    if (!wait_until_announced(display)) {
        stop();
        *error = "the new openbox did not announce itself";
        return false;
    }
    return true;
}

bool WindowManagerProcess::launch(const std::string& display, const std::vector<std::string>& options,
                                  std::string* error) {
    Launch launch{.args = {"openbox", "--sm-disable"}, .env = environment_with({"DISPLAY=" + display})};
    launch.args.insert(launch.args.end(), options.begin(), options.end());
    process_ = std::make_unique<ChildProcess>();
    if (!process_->start(launch, error)) {
        process_.reset();
        return false;
    }
    return true;
}

bool WindowManagerProcess::taking_windows_in(const std::string& display, std::string* error) {
    if (!wait_until_managing(display)) {
        stop();
        *error = "openbox did not start taking windows in";
        return false;
    }
    return true;
}

void WindowManagerProcess::stop() {
    if (process_) {
        process_->kill(SIGTERM);
        // One that does not go in time is killed when its process goes.
        process_->wait_for_exit(10);
    }
    process_.reset();
}

WindowManagerProcess::~WindowManagerProcess() {
    stop();
}

}  // namespace vwm::testing
