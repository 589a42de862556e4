// The pointer and keyboard grabs popups need. Each is asked with the time of
// the event that opened the popup and its reply is read when it comes, so a
// menu opens without a round trip. A grab another client holds is tried
// again three times within half a second, and at once when that client lets
// the keyboard go (our window's FocusIn of an ungrab); a keyboard that stays
// someone else's closes the popup (as a deactivation, which closes the
// frame's menus), for a popup that never gets its keys is worse than none.
// The pointer works without its grab: only presses outside our windows are
// not seen.
#include <xcb/xcbext.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {
namespace {

// The pauses before each try again: half a second in all, then given up.
constexpr std::array<std::chrono::milliseconds, 3> kGrabRetries = {
    std::chrono::milliseconds(50), std::chrono::milliseconds(150), std::chrono::milliseconds(300)};
constexpr std::uint16_t kPointerEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;

}  // namespace

void X11Driver::set_capture(HWND top_level) {
    xcb_connection_t* c = conn_->get();
    const X11TopLevel* tl = find(top_level);
    if (tl == nullptr || tl->is_gone() || tl->id() == 0) {
        if (capture_ != 0) {
            xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
            xcb_flush(c);
        }
        capture_ = 0;
        drop_pointer_grab();
        return;
    }
    capture_ = top_level;
    drop_pointer_grab();
    pointer_grab_ = PendingGrab{};
    send_pointer_grab();
    xcb_flush(c);
}

// Owner events: presses on our other windows still go to them; presses
// anywhere else come to the capturing window.
void X11Driver::send_pointer_grab() {
    const X11TopLevel* tl = find(capture_);
    if (tl == nullptr || tl->is_gone() || tl->id() == 0 || !pointer_grab_) {
        drop_pointer_grab();
        return;
    }
    const xcb_timestamp_t time = pointer_grab_->current_time ? XCB_CURRENT_TIME : last_time_;
    pointer_grab_->sequence = xcb_grab_pointer(conn_->get(), 1, tl->id(), kPointerEvents, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, time)
                                  .sequence;
}

void X11Driver::drop_pointer_grab() {
    // A reply still to come is not kept waiting for.
    if (pointer_grab_ && pointer_grab_->sequence != 0)
        xcb_discard_reply(conn_->get(), pointer_grab_->sequence);
    pointer_grab_.reset();
}

// While a popup is open the keyboard is grabbed, so that its keys reach
// us even though popups never take the focus.
void X11Driver::update_keyboard_grab() {
    const bool popup_open = std::any_of(windows_.begin(), windows_.end(), [](const auto& entry) {
        return entry.second->is_popup() && entry.second->shown();
    });
    if (popup_open == keyboard_grabbed_)
        return;
    keyboard_grabbed_ = popup_open;
    if (!popup_open) {
        ungrab_keyboard();
        return;
    }
    keyboard_grab_ = PendingGrab{};
    send_keyboard_grab();
}

void X11Driver::ungrab_keyboard() {
    xcb_connection_t* c = conn_->get();
    if (keyboard_grab_ && keyboard_grab_->sequence != 0)
        xcb_discard_reply(c, keyboard_grab_->sequence);
    keyboard_grab_.reset();
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
}

void X11Driver::send_keyboard_grab() {
    xcb_window_t target = focused_;
    if (find_x(target) == nullptr) {
        const xcb_window_t active = x_window_of(active_);
        target = active != 0 ? active : conn_->root();
    }
    const xcb_timestamp_t time = keyboard_grab_->current_time ? XCB_CURRENT_TIME : last_time_;
    keyboard_grab_->sequence =
        xcb_grab_keyboard(conn_->get(), 1, target, time, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC).sequence;
}

void X11Driver::check_grabs(std::vector<InputEvent>& out) {
    xcb_connection_t* c = conn_->get();
    const auto now = std::chrono::steady_clock::now();
    // What a reply says: true when the grab is settled (taken or given up).
    const auto settle = [&](std::optional<PendingGrab>& grab, bool keyboard) {
        if (grab->sequence == 0) {
            if (now < grab->retry_at)
                return;
            if (keyboard) {
                send_keyboard_grab();
            } else {
                send_pointer_grab();
            }
            xcb_flush(c);
            return;
        }
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c, grab->sequence, &reply, &error) == 0)
            return;  // not here yet
        // Both replies carry the status at the same place.
        const std::uint8_t status = reply != nullptr ? static_cast<xcb_grab_keyboard_reply_t*>(reply)->status
                                                     : std::uint8_t{XCB_GRAB_STATUS_NOT_VIEWABLE};
        std::free(reply);
        std::free(error);
        grab->sequence = 0;
        if (status == XCB_GRAB_STATUS_SUCCESS) {
            grab.reset();
            return;
        }
        if (status == XCB_GRAB_STATUS_INVALID_TIME)
            grab->current_time = true;  // the event is older than another grab, or than the server's clock
        if (static_cast<std::size_t>(grab->tries) < kGrabRetries.size()) {
            grab->retry_at = now + kGrabRetries[static_cast<std::size_t>(grab->tries)];
            ++grab->tries;
            return;
        }
        const bool held_elsewhere =
            status == XCB_GRAB_STATUS_ALREADY_GRABBED || status == XCB_GRAB_STATUS_FROZEN;
        grab.reset();
        if (keyboard && (held_elsewhere || find_x(focused_) == nullptr)) {
            // Its keys would never come: the popup closes as when the user
            // went to another program.
            out.push_back(event(InputKind::HostDeactivate, active_));
            active_ = 0;
        }
    };
    if (keyboard_grab_)
        settle(keyboard_grab_, true);
    if (pointer_grab_)
        settle(pointer_grab_, false);
}

void X11Driver::retry_grabs_now() {
    for (auto* grab : {&keyboard_grab_, &pointer_grab_}) {
        if (*grab && (*grab)->sequence == 0)
            (*grab)->retry_at = std::chrono::steady_clock::now();
    }
}

int X11Driver::grab_retry_timeout() const {
    std::optional<std::chrono::steady_clock::time_point> next;
    for (const auto* grab : {&keyboard_grab_, &pointer_grab_}) {
        if (*grab && (*grab)->sequence == 0 && (!next || (*grab)->retry_at < *next))
            next = (*grab)->retry_at;
    }
    if (!next)
        return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*next - std::chrono::steady_clock::now())
            .count();
    return static_cast<int>(std::clamp<long long>(left + 1, 0, 1000));
}

}  // namespace vwm
