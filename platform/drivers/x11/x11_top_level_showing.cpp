// Showing, hiding and iconifying a top-level, raising it and asking the
// focus for it: through the window manager's root messages when one runs,
// on the X windows themselves when none does.
#include "drivers/x11/pure/x11_properties.h"
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {
namespace {

constexpr std::uint32_t kSourceApplication = 1;

}  // namespace

void X11Driver::show(Window& w, const TopLevelState& state) {
    if (w.want_mapped && !w.want_iconic && !w.host_iconic) {
        if (w.role == TopLevelRole::Popup)
            raise(w);
        return;
    }
    if (!w.surface) {
        w.surface = X11Surface::create(target_, surface_size_for(state.rect));
        if (!w.surface)
            return;  // no memory for its pixels: the window stays unshown
    }
    const bool first = !w.shown_once;
    w.shown_once = true;
    w.want_mapped = true;
    w.want_iconic = false;
    w.host_iconic = false;
    if (first && w.role != TopLevelRole::Popup) {
        write_size_hints(w);  // the manager places the window from these
        write_wm_state(w, state);
    }
    xcb_map_window(conn_->get(), w.id);
    if (w.role == TopLevelRole::Popup) {
        raise(w);
        update_keyboard_grab();
    }
}

void X11Driver::hide(Window& w, const TopLevelState& state) {
    xcb_connection_t* c = conn_->get();
    if (state.minimized && w.role != TopLevelRole::Popup) {
        if (w.want_iconic)
            return;
        w.want_iconic = true;
        if (manager_running_) {
            send_to_root(w.id, conn_->atoms().WM_CHANGE_STATE,
                         {static_cast<std::uint32_t>(WmState::Iconic), 0, 0, 0, 0});
            return;
        }
        if (managers_changing_hands()) {
            // Unmapped now, the next manager would not take it in: it
            // is iconified once it has (or once none came).
            w.iconify_when_settled = true;
            return;
        }
        w.want_mapped = false;
        xcb_unmap_window(c, w.id);
        return;
    }
    w.want_mapped = false;
    w.want_iconic = false;
    xcb_unmap_window(c, w.id);
    if (manager_running_ && w.role != TopLevelRole::Popup) {
        // Withdrawing: the manager also hears it from us, as it does for an
        // iconic window that the plain unmap does not reach.
        xcb_unmap_notify_event_t e{};
        e.response_type = XCB_UNMAP_NOTIFY;
        e.event = conn_->root();
        e.window = w.id;
        xcb_send_event(c, 0, conn_->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
    }
    if (w.role == TopLevelRole::Popup)
        update_keyboard_grab();
}

void X11Driver::activate(Window& w) {
    xcb_connection_t* c = conn_->get();
    focus_request_ = w.hwnd;
    focus_request_time_ = std::chrono::steady_clock::now();
    if (manager_running_) {
        send_to_root(w.id, conn_->atoms()._NET_ACTIVE_WINDOW,
                     {kSourceApplication, last_time_, focused_, 0, 0});
        raise(w);
        return;
    }
    raise(w);
    if (!w.viewable) {
        w.focus_when_mapped = true;  // focusing an unmapped window is an error
        return;
    }
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w.id, XCB_CURRENT_TIME);
}

void X11Driver::raise(Window& w) {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(conn_->get(), w.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void X11Driver::send_to_root(xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        m.data.data32[i] = data[i];
    send_to_root(m);
}

void X11Driver::send_to_root(const xcb_client_message_event_t& message) {
    xcb_send_event(conn_->get(), 0, conn_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

}  // namespace vwm
