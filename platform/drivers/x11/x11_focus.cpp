// What a manager's focus-stealing prevention reads: the time of the user's
// last input in each of our windows (_NET_WM_USER_TIME), so that the About
// box or the exit question opened by a key or a click is given the focus;
// WM_TAKE_FOCUS, answered with the window that should have the keys (the
// modal dialog of a window that waits for it); and the end of the launch
// that started us (startup notification), once the main window shows.
#include <cstdlib>

#include "drivers/x11/pure/x11_startup_notification.h"
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {

void X11Driver::read_startup_id() {
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    if (id != nullptr && valid_startup_id(id)) {
        startup_id_ = id;
        if (const auto time = startup_time(startup_id_))
            last_time_ = *time;  // the launcher's click is the user's last input
    }
    // Programs we start are no part of this launch.
    ::unsetenv("DESKTOP_STARTUP_ID");
}

void X11Driver::write_focus_hints(Window& w) {
    xcb_connection_t* c = conn_->get();
    const X11Atoms& a = conn_->atoms();
    if (last_time_ != XCB_CURRENT_TIME) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w.id, a._NET_WM_USER_TIME, XCB_ATOM_CARDINAL, 32, 1,
                            &last_time_);
    }
    if (!startup_id_.empty()) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w.id, a._NET_STARTUP_ID, a.UTF8_STRING, 8,
                            static_cast<std::uint32_t>(startup_id_.size()), startup_id_.data());
    }
}

void X11Driver::note_user_input(const Window& w, xcb_timestamp_t time) {
    if (w.role == TopLevelRole::Popup || w.gone || time == XCB_CURRENT_TIME)
        return;
    user_time_window_ = w.id;
    user_time_ = time;
}

void X11Driver::write_user_time() {
    if (user_time_window_ == 0)
        return;
    if (find_x(user_time_window_) != nullptr) {
        xcb_change_property(conn_->get(), XCB_PROP_MODE_REPLACE, user_time_window_,
                            conn_->atoms()._NET_WM_USER_TIME, XCB_ATOM_CARDINAL, 32, 1, &user_time_);
    }
    user_time_window_ = 0;
}

void X11Driver::on_take_focus(Window& w, xcb_timestamp_t time) {
    // A window that waits for a modal dialog of ours hands the focus on to it.
    const Window* target = &w;
    for (const auto& [hwnd, other] : windows_) {
        if (other.owner == w.hwnd && other.role == TopLevelRole::Dialog && other.modal && other.viewable &&
            !other.gone)
            target = &other;
    }
    if (!target->viewable)
        return;
    if (time != XCB_CURRENT_TIME)
        last_time_ = time;
    xcb_set_input_focus(conn_->get(), XCB_INPUT_FOCUS_PARENT, target->id, time);
    xcb_flush(conn_->get());
}

void X11Driver::end_startup(const Window& w) {
    if (startup_id_.empty() || w.role != TopLevelRole::Frame)
        return;
    const X11Atoms& a = conn_->atoms();
    const std::string message = startup_remove_message(startup_id_);
    startup_id_.clear();
    bool first = true;
    for (const auto& piece : startup_message_pieces(message)) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 8;
        m.window = w.id;
        m.type = first ? a._NET_STARTUP_INFO_BEGIN : a._NET_STARTUP_INFO;
        std::copy(piece.begin(), piece.end(), m.data.data8);
        xcb_send_event(conn_->get(), 0, conn_->root(), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&m));
        first = false;
    }
    xcb_flush(conn_->get());
}

}  // namespace vwm
