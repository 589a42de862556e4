// What comes as a property change or a client message: a window manager
// starting or ending, the work area, our windows' WM_STATE and
// _NET_WM_STATE, and the WM_PROTOCOLS messages (ping, close, take focus,
// sync request).
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {

void X11Driver::on_property(const xcb_property_notify_event_t& e, std::uint32_t sequence,
                            std::vector<InputEvent>& out) {
    const X11Atoms& a = conn_->atoms();
    if (e.window == conn_->root()) {
        if (e.atom == a._NET_SUPPORTING_WM_CHECK) {
            update_manager();
        } else if (e.atom == XCB_ATOM_RESOURCE_MANAGER) {
            // Xft.dpi may have changed: read again when the core asks, which it does now.
            dpi_.reset();
            out.push_back(event(InputKind::HostDpi, 0));
        } else if (e.atom == a._NET_WORKAREA || e.atom == a._NET_CURRENT_DESKTOP) {
            work_area_.reset();
            screen_dirty_ = true;  // maximised frames are fitted to it again
        }
        return;
    }
    X11TopLevel* tl = find_x(e.window);
    if (tl == nullptr || tl->is_popup() || e.state != XCB_PROPERTY_NEW_VALUE)
        return;
    if (e.atom == a.WM_STATE) {
        tl->on_wm_state(out);
    } else if (e.atom == a._NET_WM_STATE) {
        tl->on_net_wm_state(sequence, out);
    }
}

void X11Driver::on_client_message(const xcb_client_message_event_t& e, std::vector<InputEvent>& out) {
    const X11Atoms& a = conn_->atoms();
    if (e.type != a.WM_PROTOCOLS || e.format != 32)
        return;
    X11TopLevel* tl = find_x(e.window);
    if (tl == nullptr)
        return;
    const xcb_atom_t protocol = e.data.data32[0];
    if (protocol == a._NET_WM_PING) {
        // Answered at once, whatever the application is doing.
        xcb_client_message_event_t reply = e;
        reply.response_type = XCB_CLIENT_MESSAGE;
        reply.window = conn_->root();
        send_to_root(reply);
        xcb_flush(conn_->get());
    } else if (protocol == a.WM_DELETE_WINDOW) {
        out.push_back(event(InputKind::HostClose, tl->hwnd()));
    } else if (protocol == a.WM_TAKE_FOCUS) {
        on_take_focus(*tl, e.data.data32[1]);
    } else if (protocol == a._NET_WM_SYNC_REQUEST) {
        tl->on_sync_request(e.data.data32[2], e.data.data32[3]);
    }
}

}  // namespace vwm
