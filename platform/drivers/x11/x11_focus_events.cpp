// Focus events to HostActivate and HostDeactivate. Focus moved by grabs is
// not the user's; focus leaving one of ours is told once the batch ends,
// unless it came to another of ours or to the window we asked for.
#include "drivers/x11/x11_driver.h"

namespace vwm {
namespace {

// A focus request of ours is answered within this time, or not at all.
constexpr auto kFocusRequestLifetime = std::chrono::milliseconds(500);

bool focus_detail_counts(std::uint8_t detail) {
    return detail != XCB_NOTIFY_DETAIL_INFERIOR && detail != XCB_NOTIFY_DETAIL_POINTER &&
           detail != XCB_NOTIFY_DETAIL_POINTER_ROOT && detail != XCB_NOTIFY_DETAIL_NONE;
}

}  // namespace

void X11Driver::on_focus_in(const xcb_focus_in_event_t& e, std::vector<InputEvent>& out) {
    if (e.mode == XCB_NOTIFY_MODE_GRAB || !focus_detail_counts(e.detail))
        return;
    X11TopLevel* tl = find_x(e.event);
    if (tl == nullptr || tl->is_popup())
        return;
    if (e.mode == XCB_NOTIFY_MODE_UNGRAB) {
        // A grab ended and the keys are ours again: a refused grab of ours
        // is tried now, and a frame the grab had deactivated is active again.
        retry_grabs_now();
        if (active_ != 0)
            return;
    }
    focused_ = tl->id();
    pending_deactivate_.reset();
    if (focus_request_ != 0) {
        const bool fresh = std::chrono::steady_clock::now() - focus_request_time_ < kFocusRequestLifetime;
        if (focus_request_ == tl->hwnd()) {
            focus_request_ = 0;
        } else if (fresh) {
            return;  // a step on the way to the window we asked for
        } else {
            focus_request_ = 0;
        }
    }
    if (active_ == tl->hwnd())
        return;
    active_ = tl->hwnd();
    out.push_back(event(InputKind::HostActivate, tl->hwnd()));
}

void X11Driver::on_focus_out(const xcb_focus_out_event_t& e) {
    if (e.mode == XCB_NOTIFY_MODE_GRAB || e.mode == XCB_NOTIFY_MODE_UNGRAB || !focus_detail_counts(e.detail))
        return;
    const X11TopLevel* tl = find_x(e.event);
    if (tl == nullptr)
        return;
    modifier_keys_.focus_lost();
    if (focused_ == tl->id())
        focused_ = 0;
    // Reported when the batch ends, unless the focus came to another of ours.
    pending_deactivate_ = tl->hwnd();
}

void X11Driver::finish_batch(std::vector<InputEvent>& out) {
    if (!pending_deactivate_)
        return;
    const HWND hwnd = *pending_deactivate_;
    pending_deactivate_.reset();
    const bool moving_on = focus_request_ != 0 && focus_request_ != hwnd &&
                           std::chrono::steady_clock::now() - focus_request_time_ < kFocusRequestLifetime;
    if (focused_ != 0 || moving_on || active_ == 0)
        return;
    active_ = 0;
    out.push_back(event(InputKind::HostDeactivate, hwnd));
}

}  // namespace vwm
