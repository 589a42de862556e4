/*
 * Turns driver events into queued window messages, or into immediate changes of activation,
 * position and cursor. handle() records the event's time and picks one of three paths: pointer,
 * key or host change. The pointer path stores the position first, then finds a target by capture
 * or hit test, checks that it accepts input, and activates its top-level on a press before queuing
 * the message. Activation can run window procedures at once, so handles are checked again after
 * it.
 */
#include "core/input_router.h"

#include <algorithm>

#include "core/window_manager.h"

namespace vwm {

// The first visible child containing the point wins, so earlier children cover later ones. A
// hidden window takes its whole subtree out of the search. Disabled windows are still found, which
// lets route_mouse() react to a click on one.
HWND InputRouter::hit_test_in(HWND parent, Point screen) const {
    const Window* p = wm_.find(parent);
    if (!p)
        return 0;
    for (HWND c : p->children) {
        const Window* w = wm_.find(c);
        if (!w || !w->visible() || !wm_.screen_rect(c).contains(screen))
            continue;
        const HWND deeper = hit_test_in(c, screen);
        return deeper ? deeper : c;
    }
    return 0;
}

HWND InputRouter::hit_test(Point screen) const {
    const HWND h = hit_test_in(HWND_DESKTOP, screen);
    return h ? h : HWND_DESKTOP;
}

void InputRouter::handle(const InputEvent& e) {
    // The observer sees the event before routing, including events that are dropped later.
    if (observer_)
        observer_(e);
    // Set before routing, because WindowManager::stamped() puts this time on the messages posted
    // below.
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
        case InputKind::HostMaximize:
        case InputKind::HostUnmaximize:
            handle_host_event(e);
            break;
        case InputKind::Wake:
            break;
    }
}

void InputRouter::handle_host_event(const InputEvent& e) {
    // What the host did to one of its windows; a screen driver's host
    // window stands for the active one.
    const HWND target = e.window ? e.window : wm_.active();
    // Child windows, the desktop and handles that no longer exist are ignored here.
    const Window* w = wm_.find(target);
    if (!w || w->parent != HWND_DESKTOP)
        return;
    // The host already shows this change: it is not told of it again.
    struct Guard {
        HWND& slot;
        HWND saved;
        Guard(HWND& s, HWND h) : slot(s), saved(s) { slot = h; }
        // The earlier value is put back rather than 0, so nested handling keeps the outer guard.
        // Commands posted below are dispatched later, outside this guard.
        ~Guard() { slot = saved; }
    } guard(wm_.host_change_, target);
    const auto modal_window = [this] { return wm_.top_level_of(wm_.modal_.innermost_window()); };
    switch (e.kind) {
        case InputKind::HostClose:
            // The host's close button is the window's Close command; a window
            // that waits for a modal one brings that one forward instead.
            if (wm_.accepts_input(target)) {
                wm_.post(target, WM_SYSCOMMAND, SC_CLOSE, CMDSRC_OTHER);
            } else if (const HWND modal = modal_window(); modal && wm_.is_showing(modal)) {
                wm_.activate(modal);
            }
            break;
        case InputKind::HostConfigure:
            wm_.set_window_pos(target, 0, e.rect, SWP_MOVE | SWP_SIZE);
            break;
        case InputKind::HostActivate:
            if (wm_.accepts_input(target)) {
                wm_.activate(target);
            } else if (const HWND modal = modal_window(); modal && wm_.is_showing(modal)) {
                wm_.activate(modal);  // not the host's choice: the host must hear of it
            }
            break;
        case InputKind::HostDeactivate:
            wm_.activation_.deactivate();
            break;
        case InputKind::HostMinimize:
            // The style test keeps a report of a state the window already has from posting another
            // command.
            if (!(w->style & WS_MINIMIZED))
                wm_.post(target, WM_SYSCOMMAND, SC_MINIMIZE, CMDSRC_OTHER);
            break;
        case InputKind::HostRestore:
            if (w->style & WS_MINIMIZED)
                wm_.post(target, WM_SYSCOMMAND, SC_RESTORE, CMDSRC_OTHER);
            break;
        case InputKind::HostMaximize:
            if (!(w->style & (WS_MAXIMIZED | WS_MINIMIZED)))
                wm_.post(target, WM_SYSCOMMAND, SC_MAXIMIZE, CMDSRC_OTHER);
            break;
        case InputKind::HostUnmaximize:
            // A window both maximized and minimized is left alone here; for it, only HostRestore
            // posts SC_RESTORE.
            if ((w->style & WS_MAXIMIZED) && !(w->style & WS_MINIMIZED))
                wm_.post(target, WM_SYSCOMMAND, SC_RESTORE, CMDSRC_OTHER);
            break;
        default:
            break;
    }
}

// Handles moves and button 1 only. On a single screen of 640 by 480, a pointer at (700, -3) is
// stored as (639, 0).
void InputRouter::route_mouse(const InputEvent& e) {
    if (e.button != 1 && e.kind != InputKind::MouseMove)
        return;
    // A host's windows may stand anywhere on its display; one screen ends at its edges.
    mouse_ = wm_.hosts_top_levels() ? e.pos
                                    : Point{std::clamp(e.pos.x, 0, wm_.screen_size().cx - 1),
                                            std::clamp(e.pos.y, 0, wm_.screen_size().cy - 1)};
    // A capture whose window is gone is released, so that the event falls through to the hit test.
    if (wm_.capture() && !wm_.find(wm_.capture()))
        wm_.set_capture(0);
    HWND target = wm_.capture();
    if (!target) {
        // The host knows which of its windows is under the pointer.
        const Window* host = wm_.hosts_top_levels() && e.window ? wm_.find(e.window) : nullptr;
        // The named window is used only if it is a visible top-level that contains the point;
        // otherwise the whole tree is searched.
        if (host && host->parent == HWND_DESKTOP && host->visible() &&
            wm_.screen_rect(e.window).contains(mouse_)) {
            const HWND deeper = hit_test_in(e.window, mouse_);
            target = deeper ? deeper : e.window;
        } else {
            target = hit_test(mouse_);
        }
    }
    if (!target)
        return;
    // A capture holder gets past this test, so a drag in progress still receives its moves and its
    // release while the window refuses input.
    if (!wm_.accepts_input(target) && !wm_.capture()) {
        if (e.kind == InputKind::ButtonDown) {
            // The modal window is what the user has to answer first.
            if (const HWND top = wm_.top_level_of(wm_.modal_.innermost_window()); top && wm_.is_showing(top))
                wm_.activate(top);
        } else if (e.kind == InputKind::MouseMove) {
            wm_.set_cursor(CursorShape::Arrow);
        }
        return;
    }
    USHORT msg = WM_MOUSEMOVE;
    if (e.kind == InputKind::ButtonDown) {
        // activate() leaves menus and other windows that never take activation alone.
        if (const HWND top = wm_.top_level_of(target); top && top != wm_.active())
            wm_.activate(top);
        // Activation sends messages whose handlers may destroy the target.
        if (!wm_.find(target))
            return;
        msg = e.clicks >= 2 ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN;
    } else if (e.kind == InputKind::ButtonUp) {
        msg = WM_BUTTON1UP;
    }
    // Under capture the point can lie outside the target. A local x of -3 is packed as 0xFFFD and
    // reads as -3 again when taken as a SHORT.
    const Point local = wm_.from_screen(target, mouse_);
    const QMSG q{target,
                 msg,
                 MPFROM2SHORT(static_cast<USHORT>(static_cast<SHORT>(local.x)),
                              static_cast<USHORT>(static_cast<SHORT>(local.y))),
                 MPFROM2SHORT(0, e.mods),
                 time_,
                 POINTL{mouse_.x, mouse_.y}};
    if (msg == WM_MOUSEMOVE) {
        wm_.queue_.post_coalescing_move(q);
    } else {
        wm_.queue_.post(q);
    }
}

void InputRouter::route_key(const InputEvent& e) {
    // Keys fall back to the active window when there is no focus or its window is gone; the
    // capture plays no part.
    HWND target = wm_.focus() && wm_.find(wm_.focus()) ? wm_.focus() : wm_.active();
    if (!target || !wm_.find(target) || !wm_.accepts_input(target))
        return;
    // The flags tell the receiver which halves of mp2 count: the character is in the low half, the
    // virtual key in the high half. Shift with a plain "A" gives KC_SHIFT | KC_CHAR and a zero
    // virtual key; a key with both values sets both flags.
    USHORT flags = e.mods & (KC_SHIFT | KC_CTRL | KC_ALT);
    if (e.ch)
        flags |= KC_CHAR;
    if (e.vk)
        flags |= KC_VIRTUALKEY;
    wm_.post(target, WM_CHAR, MPFROM2SHORT(flags, 1), MPFROM2SHORT(e.ch, e.vk));
}

}  // namespace vwm
