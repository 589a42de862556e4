// Asking the focus for a top-level (through the manager's root message when
// one runs, directly when none does, with the time of the user's last input:
// the launcher's click at first), and what a manager's focus-stealing
// prevention reads: the time of the user's last input in each of our windows
// (_NET_WM_USER_TIME, on a window of its own), so that the About box or the
// exit question opened by a key or a click is given the focus; WM_TAKE_FOCUS,
// answered with the window that should have the keys (the modal dialog of a
// window that waits for it); and the end of the launch that started us
// (startup notification), once the main window shows.
#include <algorithm>
#include <cstdlib>

#include "drivers/x11/pure/x11_startup_notification.h"
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {
namespace {

constexpr std::uint32_t kSourceApplication = 1;

}  // namespace

void X11Driver::read_startup_id() {
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    if (id != nullptr && valid_startup_id(id)) {
        startup_id_ = id;
        if (const auto time = startup_time(startup_id_))
            last_time_ = input_time_ = *time;  // the launcher's click is the user's last input
    }
    // Programs we start are no part of this launch.
    ::unsetenv("DESKTOP_STARTUP_ID");
}

void X11Driver::activate(X11TopLevel& tl) {
    focus_request_ = tl.hwnd();
    focus_request_time_ = std::chrono::steady_clock::now();
    if (manager_running_) {
        if (tl.id() == 0)
            return;  // not shown yet: the manager focuses it as it maps it
        send_to_root(tl.id(), conn_->atoms()._NET_ACTIVE_WINDOW,
                     {kSourceApplication, last_time_, focused_, 0, 0});
        tl.raise();
        return;
    }
    // With the time of the user's input that led here: a focus the user
    // gave another window since then is not taken.
    tl.focus_directly(input_time_);
}

void X11Driver::note_user_input(const X11TopLevel& tl, xcb_timestamp_t time) {
    if (time != XCB_CURRENT_TIME)
        input_time_ = time;
    if (tl.is_popup() || tl.is_gone() || tl.user_time_window() == 0 || time == XCB_CURRENT_TIME)
        return;
    user_time_window_ = tl.user_time_window();
    user_time_ = time;
}

void X11Driver::write_user_time() {
    if (user_time_window_ == 0)
        return;
    const bool alive = std::any_of(windows_.begin(), windows_.end(), [&](const auto& entry) {
        return !entry.second->is_gone() && entry.second->user_time_window() == user_time_window_;
    });
    if (alive) {
        xcb_change_property(conn_->get(), XCB_PROP_MODE_REPLACE, user_time_window_,
                            conn_->atoms()._NET_WM_USER_TIME, XCB_ATOM_CARDINAL, 32, 1, &user_time_);
    }
    user_time_window_ = 0;
}

void X11Driver::on_take_focus(X11TopLevel& tl, xcb_timestamp_t time) {
    // A window that waits for a modal dialog of ours hands the focus on to it.
    const X11TopLevel* target = &tl;
    for (const auto& [hwnd, other] : windows_) {
        if (other->owner() == tl.hwnd() && other->role() == TopLevelRole::Dialog && other->modal() &&
            other->viewable() && !other->is_gone())
            target = other.get();
    }
    if (!target->viewable())
        return;
    if (time != XCB_CURRENT_TIME)
        last_time_ = time;
    xcb_set_input_focus(conn_->get(), XCB_INPUT_FOCUS_PARENT, target->id(), time);
    xcb_flush(conn_->get());
}

void X11Driver::end_startup(const X11TopLevel& tl) {
    if (startup_id_.empty() || tl.role() != TopLevelRole::Frame)
        return;
    const X11Atoms& a = conn_->atoms();
    const std::string message = startup_remove_message(startup_id_);
    startup_id_.clear();
    bool first = true;
    for (const auto& piece : startup_message_pieces(message)) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 8;
        m.window = tl.id();
        m.type = first ? a._NET_STARTUP_INFO_BEGIN : a._NET_STARTUP_INFO;
        std::copy(piece.begin(), piece.end(), m.data.data8);
        xcb_send_event(conn_->get(), 0, conn_->root(), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&m));
        first = false;
    }
    xcb_flush(conn_->get());
}

}  // namespace vwm
