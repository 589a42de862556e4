/*
 * Moves a frame between the normal, minimised and maximised states kept in its FrameExtra.
 * Minimising, maximising and restoring each end any tracking first, then go through set_state,
 * which keeps the recorded state, the style bits and the buttons in step. Two fields remember the
 * way back: state_before_minimize for leaving the icon and restore_rect for leaving the maximised
 * size. A frame that is maximised and then minimised therefore comes back maximised, and a second
 * restore returns it to restore_rect.
 */
#include "controls/frame/states.h"

#include "controls/class_names.h"
#include "controls/frame/minimized_icon.h"
#include "controls/frame/window.h"

namespace vwm::controls {
namespace {

// What a maximised frame fills: the screen, less the host's panels.
Rect full_screen(const WindowManager& wm) {
    return wm.work_area();
}

// The state bits in the style, and the buttons that show the state.
void set_state(WindowManager& wm, HWND frame, FrameExtra& extra, FrameState state) {
    extra.state = state;
    if (Window* w = wm.find(frame)) {
        // Both bits are cleared first, so at most one is set afterwards and Normal leaves neither.
        w->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
        if (state == FrameState::Minimized)
            w->style |= WS_MINIMIZED;
        if (state == FrameState::Maximized)
            w->style |= WS_MAXIMIZED;
    }
    wm.top_level_state_changed(frame);
    if (const HWND minmax = wm.tree().child_by_id(frame, FID_MINMAX))
        wm.painting().invalidate_window(minmax, true);
}

void remove_icon(WindowManager& wm, FrameExtra& extra) {
    // The field is cleared before the window is destroyed, so the icon's WM_DESTROY handler finds
    // no match and `extra` is not touched after the call.
    const HWND icon = extra.icon_window;
    extra.icon_window = 0;
    if (icon)
        wm.destroy_window(icon);
}

// A frame that comes back from its icon is shown again; either way the
// frame the user just changed is the one they work in.
void come_forward(WindowManager& wm, HWND frame, bool from_icon) {
    FrameExtra* extra = frame_extra(wm, frame);
    if (!extra)
        return;
    if (from_icon) {
        remove_icon(wm, *extra);
        wm.show_window(frame, true);
    }
    // A frame maximised or restored while hidden, without an icon, is not shown above and so does
    // not take the activation either.
    if (wm.tree().is_showing(frame) && wm.tree().accepts_input(frame))
        wm.activation().activate(frame);
}

}  // namespace

void show_minimized_icon(WindowManager& wm, HWND frame) {
    FrameExtra* extra = frame_extra(wm, frame);
    // A host keeps its own icons of minimised windows (a task bar).
    if (!extra || extra->state != FrameState::Minimized ||
        (extra->icon_window && wm.find(extra->icon_window)) || wm.hosts_top_levels()) {
        return;
    }
    // Also reached when icon_window names a window that no longer exists; the stale handle is
    // replaced here.
    extra->icon_window = create_minimized_icon(wm, frame);
}

void hide_minimized_icon(WindowManager& wm, HWND frame) {
    if (FrameExtra* extra = frame_extra(wm, frame))
        remove_icon(wm, *extra);
}

void minimize_frame(WindowManager& wm, HWND frame, bool show_icon) {
    FrameExtra* extra = frame_extra(wm, frame);
    const Window* w = wm.find(frame);
    if (!extra || !w || extra->state == FrameState::Minimized)
        return;
    end_tracking(wm, frame);
    // Both facts are read before the frame is hidden, since hiding it changes the first and can
    // change the second.
    const bool was_visible = w->visible();
    const bool was_active = wm.activation().active() == frame;
    extra->state_before_minimize = extra->state;
    set_state(wm, frame, *extra, FrameState::Minimized);
    if (was_visible || show_icon)
        show_minimized_icon(wm, frame);
    wm.show_window(frame, false);
    // Fetched again rather than kept across show_window: if the frame is gone by then, this is
    // null and no icon is activated.
    extra = frame_extra(wm, frame);
    if (extra && was_active && extra->icon_window && wm.find(extra->icon_window))
        wm.activation().activate(extra->icon_window);
}

void maximize_frame(WindowManager& wm, HWND frame) {
    FrameExtra* extra = frame_extra(wm, frame);
    const Window* w = wm.find(frame);
    if (!extra || !w || extra->state == FrameState::Maximized)
        return;
    end_tracking(wm, frame);
    const bool was_minimized = extra->state == FrameState::Minimized;
    // For a minimised frame the state before minimising decides. If that was Normal, its rectangle
    // is still the normal one, because minimising does not move the frame. If it was Maximized,
    // the rectangle fills the screen and must not overwrite the restore_rect saved earlier.
    const FrameState from = was_minimized ? extra->state_before_minimize : extra->state;
    if (from == FrameState::Normal)
        extra->restore_rect = w->rect;
    set_state(wm, frame, *extra, FrameState::Maximized);
    wm.set_window_pos(frame, 0, full_screen(wm), SWP_MOVE | SWP_SIZE);
    come_forward(wm, frame, was_minimized);
}

void restore_frame(WindowManager& wm, HWND frame) {
    FrameExtra* extra = frame_extra(wm, frame);
    if (!extra || extra->state == FrameState::Normal)
        return;
    end_tracking(wm, frame);
    const bool was_minimized = extra->state == FrameState::Minimized;
    if (was_minimized) {
        // No rectangle is set here: minimising left the frame's own untouched, whether normal or
        // maximised.
        set_state(wm, frame, *extra, extra->state_before_minimize);
    } else {
        // The state is Normal before the move, so update_maximized_state has nothing to correct if
        // it runs because of it.
        set_state(wm, frame, *extra, FrameState::Normal);
        wm.set_window_pos(frame, 0, extra->restore_rect, SWP_MOVE | SWP_SIZE);
    }
    come_forward(wm, frame, was_minimized);
}

void update_maximized_state(WindowManager& wm, HWND frame) {
    FrameExtra* extra = frame_extra(wm, frame);
    const Window* w = wm.find(frame);
    if (extra && w && extra->state == FrameState::Maximized && w->rect != full_screen(wm)) {
        // Only the state changes; the frame stays where it was put and restore_rect is not
        // applied.
        set_state(wm, frame, *extra, FrameState::Normal);
    }
}

}  // namespace vwm::controls
