/*
 * Turns input events into queued messages, or into calls on the activation and the owner. handle()
 * notes the event's time and picks a path by kind: mouse events look for a target window and go
 * straight into the queue, keys and most host commands go through the owner's post(), and a host's
 * new window rectangle is applied at once. The last mouse position and time are kept between
 * events, and route_mouse() stamps its messages with them, so the time has to be stored before
 * routing.
 */
#include "core/input_router.h"

#include <algorithm>

namespace vwm {

// Goes down recursively and takes the first visible child that contains the point, which relies on
// children being listed topmost first. A hidden child rules out its whole subtree. The result 0
// means that no child was hit, and callers then fall back to the parent itself.
HWND InputRouter::hit_test_in(HWND parent, Point screen) const {
    const Window* p = tree_.find(parent);
    if (!p)
        return 0;
    for (HWND c : p->children) {
        const Window* w = tree_.find(c);
        if (!w || !w->visible() || !tree_.screen_rect(c).contains(screen))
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
    // The observer hears every event, also the kinds that routing ignores.
    if (observer_)
        observer_(e);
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
        case InputKind::HostScreen:
            owner_.host_screen_changed();
            break;
        case InputKind::HostDpi:
            owner_.host_dpi_changed();
            break;
        case InputKind::RawKey:  // only a key listener hears it
        case InputKind::Wake:
            break;
    }
}

void InputRouter::handle_host_event(const InputEvent& e) {
    // What the host did to one of its windows; a screen driver's host
    // window stands for the active one.
    const HWND target = e.window ? e.window : activation_.active();
    const Window* w = tree_.find(target);
    if (!w || w->parent != HWND_DESKTOP)
        return;
    // The host already shows this change: it is not told of it again.
    struct Guard {
        Owner& owner;
        HWND saved;
        // The mark it replaces is put back at the end, so a host change handled inside another
        // leaves the outer one's mark in place on every way out.
        Guard(Owner& o, HWND h) : owner(o), saved(o.set_host_change(h)) {}
        ~Guard() { owner.set_host_change(saved); }
    } guard(owner_, target);
    switch (e.kind) {
        case InputKind::HostClose:
            // The host's close button is the window's Close command; a window
            // that waits for a modal one brings that one forward instead.
            if (tree_.accepts_input(target)) {
                owner_.post(target, WM_SYSCOMMAND, SC_CLOSE, CMDSRC_OTHER);
            } else if (const HWND modal = owner_.modal_top_level(); modal && tree_.is_showing(modal)) {
                activation_.activate(modal);
            }
            break;
        case InputKind::HostConfigure:
            owner_.set_window_pos(target, 0, e.rect, SWP_MOVE | SWP_SIZE);
            break;
        case InputKind::HostActivate:
            if (tree_.accepts_input(target)) {
                activation_.activate(target);
            } else if (const HWND modal = owner_.modal_top_level(); modal && tree_.is_showing(modal)) {
                activation_.activate(modal);  // not the host's choice: the host must hear of it
            }
            break;
        case InputKind::HostDeactivate:
            activation_.deactivate();
            break;
        case InputKind::HostMinimize:
            // The style is checked first, so a report of a state the window already has posts
            // nothing.
            if (!(w->style & WS_MINIMIZED))
                owner_.post(target, WM_SYSCOMMAND, SC_MINIMIZE, CMDSRC_OTHER);
            break;
        case InputKind::HostRestore:
            if (w->style & WS_MINIMIZED)
                owner_.post(target, WM_SYSCOMMAND, SC_RESTORE, CMDSRC_OTHER);
            break;
        case InputKind::HostMaximize:
            if (!(w->style & (WS_MAXIMIZED | WS_MINIMIZED)))
                owner_.post(target, WM_SYSCOMMAND, SC_MAXIMIZE, CMDSRC_OTHER);
            break;
        case InputKind::HostUnmaximize:
            // SC_RESTORE also undoes minimizing, so a minimized window must not get it here: it
            // would come back up instead of merely losing its maximized state.
            if ((w->style & WS_MAXIMIZED) && !(w->style & WS_MINIMIZED))
                owner_.post(target, WM_SYSCOMMAND, SC_RESTORE, CMDSRC_OTHER);
            break;
        default:
            break;
    }
}

// Looks for the target in order: the window with the capture, then the top-level the host names,
// then a hit test over the whole screen. On a single screen the position is clamped first, so with
// a width of 640 an x of 700 becomes 639.
void InputRouter::route_mouse(const InputEvent& e) {
    if (e.button != 1 && e.kind != InputKind::MouseMove)
        return;
    // A host's windows may stand anywhere on its display; one screen ends at its edges.
    mouse_ = owner_.hosts_top_levels() ? e.pos
                                       : Point{std::clamp(e.pos.x, 0, owner_.screen_size().cx - 1),
                                               std::clamp(e.pos.y, 0, owner_.screen_size().cy - 1)};
    // A capture whose window is gone would otherwise keep claiming all pointer input.
    if (activation_.capture() && !tree_.find(activation_.capture()))
        activation_.set_capture(0);
    HWND target = activation_.capture();
    if (!target) {
        // The host knows which of its windows is under the pointer.
        const Window* host = owner_.hosts_top_levels() && e.window ? tree_.find(e.window) : nullptr;
        // The host's window is used only if it is a visible top-level that contains the point by
        // the platform's own rectangles; otherwise the plain hit test decides.
        if (host && host->parent == HWND_DESKTOP && host->visible() &&
            tree_.screen_rect(e.window).contains(mouse_)) {
            const HWND deeper = hit_test_in(e.window, mouse_);
            target = deeper ? deeper : e.window;
        } else {
            target = hit_test(mouse_);
        }
    }
    if (!target)
        return;
    // A window with the capture still gets its input while it is disabled, so a drag in progress
    // sees its button released.
    if (!tree_.accepts_input(target) && !activation_.capture()) {
        if (e.kind == InputKind::ButtonDown) {
            // The modal window is what the user has to answer first.
            if (const HWND top = owner_.modal_top_level(); top && tree_.is_showing(top))
                activation_.activate(top);
        } else if (e.kind == InputKind::MouseMove) {
            owner_.set_cursor(CursorShape::Arrow);
        }
        return;
    }
    USHORT msg = WM_MOUSEMOVE;
    if (e.kind == InputKind::ButtonDown) {
        // activate() leaves menus and other windows that never take activation alone.
        if (const HWND top = tree_.top_level_of(target); top && top != activation_.active())
            activation_.activate(top);
        // Looked up again because the target may have gone away during the activation.
        if (!tree_.find(target))
            return;
        msg = e.clicks >= 2 ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN;
    } else if (e.kind == InputKind::ButtonUp) {
        msg = WM_BUTTON1UP;
    }
    const Point local = tree_.from_screen(target, mouse_);
    // With a capture the pointer may be left of or below the window, which makes the local
    // position negative. The casts keep the low 16 bits: -5 travels as 0xFFFB and reads as -5
    // again when taken as a SHORT.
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

// Keys fall back to the active window when the focus window is unset or gone. Unlike a click, a
// key for a window that accepts no input is dropped without bringing the modal one forward.
void InputRouter::route_key(const InputEvent& e) {
    HWND target =
        activation_.focus() && tree_.find(activation_.focus()) ? activation_.focus() : activation_.active();
    if (!target || !tree_.find(target) || !tree_.accepts_input(target))
        return;
    USHORT flags = e.mods & (KC_SHIFT | KC_CTRL | KC_ALT);
    // The flags tell the receiver which halves of the second parameter count. A shifted character
    // 0x41 without a virtual key gives KC_SHIFT | KC_CHAR; an event with both a character and a
    // virtual key sets both flags.
    if (e.ch)
        flags |= KC_CHAR;
    if (e.vk)
        flags |= KC_VIRTUALKEY;
    owner_.post(target, WM_CHAR, MPFROM2SHORT(flags, 1), MPFROM2SHORT(e.ch, e.vk));
}

}  // namespace vwm
