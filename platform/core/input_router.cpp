// From input to messages: mouse input goes to the window under the pointer
// (or the one holding the capture), keys to the focus window. Input for a
// disabled window is dropped; a click on one brings the modal window forward.
#include <algorithm>

#include "core/window_manager.h"

namespace vwm {

HWND WindowManager::hit_test_in(HWND parent, Point screen) const {
    const Window* p = find(parent);
    if (!p)
        return 0;
    for (HWND c : p->children) {
        const Window* w = find(c);
        if (!w || !w->visible() || !screen_rect(c).contains(screen))
            continue;
        const HWND deeper = hit_test_in(c, screen);
        return deeper ? deeper : c;
    }
    return 0;
}

HWND WindowManager::hit_test(Point screen) const {
    const HWND h = hit_test_in(HWND_DESKTOP, screen);
    return h ? h : HWND_DESKTOP;
}

void WindowManager::handle_input(const InputEvent& e) {
    time_ = e.time;
    switch (e.kind) {
        case InputKind::MouseMove:
        case InputKind::ButtonDown:
        case InputKind::ButtonUp:
            route_mouse(e);
            break;
        case InputKind::Key:
            route_key(e);
            break;
        case InputKind::HostClose:
            // The host window's close button is the active frame's Close command.
            if (active_ && accepts_input(active_))
                post(active_, WM_SYSCOMMAND, SC_CLOSE, CMDSRC_OTHER);
            break;
        case InputKind::Wake:
            break;
    }
}

void WindowManager::route_mouse(const InputEvent& e) {
    if (e.button != 1 && e.kind != InputKind::MouseMove)
        return;
    mouse_ = Point{std::clamp(e.pos.x, 0, screen_.cx - 1), std::clamp(e.pos.y, 0, screen_.cy - 1)};
    if (capture_ && !find(capture_))
        capture_ = 0;
    const HWND target = capture_ ? capture_ : hit_test(mouse_);
    if (!target)
        return;
    if (!accepts_input(target) && !capture_) {
        if (e.kind == InputKind::ButtonDown) {
            // The modal window is what the user has to answer first.
            for (auto it = modal_.rbegin(); it != modal_.rend(); ++it) {
                if (it->ended)
                    continue;
                if (const HWND top = top_level_of(it->window); top && is_showing(top))
                    activate(top);
                break;
            }
        } else if (e.kind == InputKind::MouseMove) {
            set_cursor(CursorShape::Arrow);
        }
        return;
    }
    USHORT msg = WM_MOUSEMOVE;
    if (e.kind == InputKind::ButtonDown) {
        // activate() leaves menus and other windows that never take activation alone.
        if (const HWND top = top_level_of(target); top && top != active_)
            activate(top);
        if (!find(target))
            return;
        msg = e.clicks >= 2 ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN;
    } else if (e.kind == InputKind::ButtonUp) {
        msg = WM_BUTTON1UP;
    }
    const Point local = from_screen(target, mouse_);
    const QMSG q{target,
                 msg,
                 MPFROM2SHORT(static_cast<USHORT>(static_cast<SHORT>(local.x)),
                              static_cast<USHORT>(static_cast<SHORT>(local.y))),
                 MPFROM2SHORT(0, e.mods),
                 time_,
                 POINTL{mouse_.x, mouse_.y}};
    if (msg == WM_MOUSEMOVE) {
        queue_.post_coalescing_move(q);
    } else {
        queue_.post(q);
    }
}

void WindowManager::route_key(const InputEvent& e) {
    HWND target = focus_ && find(focus_) ? focus_ : active_;
    if (!target || !find(target) || !accepts_input(target))
        return;
    USHORT flags = e.mods & (KC_SHIFT | KC_CTRL | KC_ALT);
    if (e.ch)
        flags |= KC_CHAR;
    if (e.vk)
        flags |= KC_VIRTUALKEY;
    post(target, WM_CHAR, MPFROM2SHORT(flags, 1), MPFROM2SHORT(e.ch, e.vk));
}

void WindowManager::activate(HWND top_level) {
    Window* w = find(top_level);
    if (!w || top_level == HWND_DESKTOP || w->parent != HWND_DESKTOP || w->no_activate)
        return;
    if (top_level_windows().empty() || top_level_windows().front() != top_level) {
        set_window_pos(top_level, HWND_TOP, Rect{}, SWP_ZORDER);
    }
    if (active_ == top_level)
        return;
    const HWND old = active_;
    active_ = top_level;
    if (old && find(old))
        send(old, WM_ACTIVATE, 0, top_level);
    if (find(top_level))
        send(top_level, WM_ACTIVATE, 1, old);
    update_host_title();
}

void WindowManager::activate_next(HWND leaving) {
    active_ = 0;
    // The next window in the z-order that can take input becomes active.
    for (HWND next : top_level_windows()) {
        if (next != leaving && is_showing(next) && accepts_input(next)) {
            activate(next);
            return;
        }
    }
}

bool WindowManager::set_focus(HWND hwnd) {
    if (hwnd && (!find(hwnd) || !accepts_input(hwnd)))
        return false;
    if (hwnd == focus_)
        return true;
    const HWND old = focus_;
    focus_ = hwnd;
    if (hwnd) {
        if (const HWND top = top_level_of(hwnd); top && top != active_)
            activate(top);
        if (focus_ != hwnd)
            return true;  // activation moved the focus on
    }
    if (old && find(old))
        send(old, WM_SETFOCUS, hwnd, 0);
    if (hwnd && find(hwnd) && focus_ == hwnd)
        send(hwnd, WM_SETFOCUS, old, 1);
    return true;
}

}  // namespace vwm
