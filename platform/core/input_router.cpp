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
    if (input_observer_)
        input_observer_(e);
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
        case InputKind::HostConfigure:
        case InputKind::HostActivate:
        case InputKind::HostDeactivate:
        case InputKind::HostMinimize:
        case InputKind::HostRestore:
            handle_host_event(e);
            break;
        case InputKind::Wake:
            break;
    }
}

void WindowManager::handle_host_event(const InputEvent& e) {
    // What the host did to one of its windows; a screen driver's host
    // window stands for the active one.
    const HWND target = e.window ? e.window : active_;
    const Window* w = find(target);
    if (!w || w->parent != HWND_DESKTOP)
        return;
    // The host already shows this change: it is not told of it again.
    struct Guard {
        HWND& slot;
        HWND saved;
        Guard(HWND& s, HWND h) : slot(s), saved(s) { slot = h; }
        ~Guard() { slot = saved; }
    } guard(host_change_, target);
    const auto modal_window = [this]() -> HWND {
        for (auto it = modal_.rbegin(); it != modal_.rend(); ++it) {
            if (!it->ended)
                return top_level_of(it->window);
        }
        return 0;
    };
    switch (e.kind) {
        case InputKind::HostClose:
            // The host's close button is the window's Close command; a window
            // that waits for a modal one brings that one forward instead.
            if (accepts_input(target)) {
                post(target, WM_SYSCOMMAND, SC_CLOSE, CMDSRC_OTHER);
            } else if (const HWND modal = modal_window(); modal && is_showing(modal)) {
                activate(modal);
            }
            break;
        case InputKind::HostConfigure:
            set_window_pos(target, 0, e.rect, SWP_MOVE | SWP_SIZE);
            break;
        case InputKind::HostActivate:
            if (accepts_input(target)) {
                activate(target);
            } else if (const HWND modal = modal_window(); modal && is_showing(modal)) {
                activate(modal);  // not the host's choice: the host must hear of it
            }
            break;
        case InputKind::HostDeactivate:
            deactivate();
            break;
        case InputKind::HostMinimize:
            if (!(w->style & WS_MINIMIZED))
                post(target, WM_SYSCOMMAND, SC_MINIMIZE, CMDSRC_OTHER);
            break;
        case InputKind::HostRestore:
            if (w->style & WS_MINIMIZED)
                post(target, WM_SYSCOMMAND, SC_RESTORE, CMDSRC_OTHER);
            break;
        default:
            break;
    }
}

void WindowManager::deactivate() {
    const HWND old = active_;
    if (!old)
        return;
    active_ = 0;
    if (find(old)) {
        send(old, WM_ACTIVATE, 0, 0);
        tell_driver(old, top_level_change::Activated);
    }
}

void WindowManager::route_mouse(const InputEvent& e) {
    if (e.button != 1 && e.kind != InputKind::MouseMove)
        return;
    // A host's windows may stand anywhere on its display; one screen ends at its edges.
    mouse_ = hosted_ ? e.pos
                     : Point{std::clamp(e.pos.x, 0, screen_.cx - 1), std::clamp(e.pos.y, 0, screen_.cy - 1)};
    if (capture_ && !find(capture_))
        set_capture(0);
    HWND target = capture_;
    if (!target) {
        // The host knows which of its windows is under the pointer.
        const Window* host = hosted_ && e.window ? find(e.window) : nullptr;
        if (host && host->parent == HWND_DESKTOP && host->visible() &&
            screen_rect(e.window).contains(mouse_)) {
            const HWND deeper = hit_test_in(e.window, mouse_);
            target = deeper ? deeper : e.window;
        } else {
            target = hit_test(mouse_);
        }
    }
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
    if (old && find(old)) {
        send(old, WM_ACTIVATE, 0, top_level);
        tell_driver(old, top_level_change::Activated);
    }
    if (find(top_level)) {
        send(top_level, WM_ACTIVATE, 1, old);
        tell_driver(top_level, top_level_change::Activated);
    }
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
