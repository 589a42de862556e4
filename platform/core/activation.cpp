/*
 * Holds the active top-level, the focus window and the capture holder, and sends messages while
 * changing them. Window procedures run inside those sends and can call back in or destroy windows,
 * so the new handle is stored first and windows are looked up again before they are sent to.
 * set_focus() may pass through activate(), and forget() hands a lost activation on to
 * activate_next().
 */
#include "core/activation.h"

#include "core/accessibility_observer.h"

namespace vwm {

void Activation::deactivate() {
    const HWND old = active_;
    if (!old)
        return;
    active_ = 0;
    if (tree_.find(old)) {
        owner_.send(old, WM_ACTIVATE, 0, 0);
        owner_.tell_driver_activation(old);
        owner_.tell_accessibility(old, accessible_change::Deactivated);
    }
}

void Activation::activate(HWND top_level) {
    const Window* w = tree_.find(top_level);
    if (!w || top_level == HWND_DESKTOP || w->parent != HWND_DESKTOP || w->no_activate)
        return;
    // An already active window is still raised when another stands in front of it.
    if (tree_.top_level_windows().empty() || tree_.top_level_windows().front() != top_level) {
        owner_.set_window_pos(top_level, HWND_TOP, Rect{}, SWP_ZORDER);
    }
    if (active_ == top_level)
        return;
    const HWND old = active_;
    active_ = top_level;
    if (old && tree_.find(old)) {
        owner_.send(old, WM_ACTIVATE, 0, top_level);
        owner_.tell_driver_activation(old);
        owner_.tell_accessibility(old, accessible_change::Deactivated);
    }
    if (tree_.find(top_level)) {
        owner_.send(top_level, WM_ACTIVATE, 1, old);
        owner_.tell_driver_activation(top_level);
        owner_.tell_accessibility(top_level, accessible_change::Activated);
    }
}

void Activation::activate_next(HWND leaving) {
    // Cleared first, so activate() sends the leaving window no deactivation; if no window
    // qualifies, none is active.
    active_ = 0;
    // The next window in the z-order that takes input and can be active
    // (a menu's pull-down never is) becomes active.
    for (HWND next : tree_.top_level_windows()) {
        const Window* w = tree_.find(next);
        if (next != leaving && w && !w->no_activate && tree_.is_showing(next) && tree_.accepts_input(next)) {
            activate(next);
            return;
        }
    }
}

bool Activation::set_focus(HWND hwnd) {
    if (hwnd && (!tree_.find(hwnd) || !tree_.accepts_input(hwnd)))
        return false;
    if (hwnd == focus_)
        return true;
    const HWND old = focus_;
    // Stored before activate(), so that default_window_proc() can find the focus already inside
    // the activated window and leave it there.
    focus_ = hwnd;
    if (hwnd) {
        if (const HWND top = tree_.top_level_of(hwnd); top && top != active_)
            activate(top);
        if (focus_ != hwnd)
            return true;  // activation moved the focus on
    }
    if (old && tree_.find(old))
        owner_.send(old, WM_SETFOCUS, hwnd, 0);
    // The losing window's handler may have moved the focus again; then this gain is not sent.
    if (hwnd && tree_.find(hwnd) && focus_ == hwnd)
        owner_.send(hwnd, WM_SETFOCUS, old, 1);
    if (focus_ == hwnd)
        owner_.tell_accessibility(hwnd ? hwnd : old, accessible_change::Focus);
    return true;
}

void Activation::set_capture(HWND hwnd) {
    if (hwnd == capture_)
        return;
    capture_ = hwnd;
    owner_.tell_driver_capture(tree_.top_level_of(hwnd));
}

void Activation::forget(HWND hwnd) {
    if (capture_ == hwnd)
        set_capture(0);
    // Dropped without WM_SETFOCUS, and before activate_next(), so the next window's activation
    // meets no stale focus.
    if (focus_ == hwnd)
        focus_ = 0;
    if (active_ == hwnd)
        activate_next(hwnd);
}

}  // namespace vwm
