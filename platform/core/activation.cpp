#include "core/activation.h"

#include "core/window_manager.h"

namespace vwm {

void Activation::deactivate() {
    const HWND old = active_;
    if (!old)
        return;
    active_ = 0;
    if (wm_.find(old)) {
        wm_.send(old, WM_ACTIVATE, 0, 0);
        wm_.tell_driver(old, top_level_change::Activated);
        wm_.tell_accessibility(old, accessible_change::Deactivated);
    }
}

void Activation::activate(HWND top_level) {
    Window* w = wm_.find(top_level);
    if (!w || top_level == HWND_DESKTOP || w->parent != HWND_DESKTOP || w->no_activate)
        return;
    if (wm_.top_level_windows().empty() || wm_.top_level_windows().front() != top_level) {
        wm_.set_window_pos(top_level, HWND_TOP, Rect{}, SWP_ZORDER);
    }
    if (active_ == top_level)
        return;
    const HWND old = active_;
    active_ = top_level;
    if (old && wm_.find(old)) {
        wm_.send(old, WM_ACTIVATE, 0, top_level);
        wm_.tell_driver(old, top_level_change::Activated);
        wm_.tell_accessibility(old, accessible_change::Deactivated);
    }
    if (wm_.find(top_level)) {
        wm_.send(top_level, WM_ACTIVATE, 1, old);
        wm_.tell_driver(top_level, top_level_change::Activated);
        wm_.tell_accessibility(top_level, accessible_change::Activated);
    }
}

void Activation::activate_next(HWND leaving) {
    active_ = 0;
    // The next window in the z-order that can take input becomes active.
    for (HWND next : wm_.top_level_windows()) {
        if (next != leaving && wm_.is_showing(next) && wm_.accepts_input(next)) {
            activate(next);
            return;
        }
    }
}

bool Activation::set_focus(HWND hwnd) {
    if (hwnd && (!wm_.find(hwnd) || !wm_.accepts_input(hwnd)))
        return false;
    if (hwnd == focus_)
        return true;
    const HWND old = focus_;
    focus_ = hwnd;
    if (hwnd) {
        if (const HWND top = wm_.top_level_of(hwnd); top && top != active_)
            activate(top);
        if (focus_ != hwnd)
            return true;  // activation moved the focus on
    }
    if (old && wm_.find(old))
        wm_.send(old, WM_SETFOCUS, hwnd, 0);
    if (hwnd && wm_.find(hwnd) && focus_ == hwnd)
        wm_.send(hwnd, WM_SETFOCUS, old, 1);
    if (focus_ == hwnd)
        wm_.tell_accessibility(hwnd ? hwnd : old, accessible_change::Focus);
    return true;
}

void Activation::set_capture(HWND hwnd) {
    if (hwnd == capture_)
        return;
    capture_ = hwnd;
    if (wm_.hosts_top_levels())
        wm_.driver().set_capture(wm_.top_level_of(hwnd));
}

void Activation::forget(HWND hwnd) {
    if (capture_ == hwnd)
        set_capture(0);
    if (focus_ == hwnd)
        focus_ = 0;
    if (active_ == hwnd)
        activate_next(hwnd);
}

}  // namespace vwm
