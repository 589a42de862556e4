/*
 * Moves and resizes a frame by mouse or keyboard, one operation at a time, recorded in the frame's
 * FrameExtra. An operation still open is ended before a new one starts; start then records the
 * rectangle and pointer and captures the mouse. track_pointer and tracking_key apply the steps,
 * and end_tracking or cancel_tracking clears the record. Mouse steps are measured from the
 * recorded start, keyboard steps from the current rectangle. When the host takes over a drag, no
 * record is made and the capture is not set.
 */
#include "controls/frame/tracking.h"

#include "controls/frame/metrics.h"
#include "controls/frame/window.h"

namespace vwm::controls {
namespace {

// Only a normal frame moves or is sized: a maximised one has to fill the work area, and a
// minimised one is hidden.
bool can_move(const FrameExtra& extra) {
    return extra.moveable && extra.state == FrameState::Normal;
}

bool can_size(const Window& frame, const FrameExtra& extra) {
    return frame_has_sizing_border(frame) && extra.state == FrameState::Normal;
}

HostEdge host_edge(FramePart part) {
    switch (part) {
        case FramePart::Left:
            return HostEdge::Left;
        case FramePart::Right:
            return HostEdge::Right;
        case FramePart::Bottom:
            return HostEdge::Bottom;
        case FramePart::Top:
            return HostEdge::Top;
        case FramePart::BottomLeft:
            return HostEdge::BottomLeft;
        case FramePart::BottomRight:
            return HostEdge::BottomRight;
        case FramePart::TopLeft:
            return HostEdge::TopLeft;
        case FramePart::TopRight:
        case FramePart::None:
            // None shares the fallback below only to complete the switch; begin_mouse_size turns
            // it away before it asks for an edge.
            break;
    }
    return HostEdge::TopRight;
}

bool is_keyboard(TrackKind kind) {
    return kind == TrackKind::KeyboardMove || kind == TrackKind::KeyboardSize;
}

void place(WindowManager& wm, HWND frame, Rect r) {
    wm.set_window_pos(frame, 0, r, SWP_MOVE | SWP_SIZE);
}

// Tracking a frame that is not shown would move something nobody sees.
FrameExtra* trackable(WindowManager& wm, HWND frame) {
    FrameExtra* extra = frame_extra(wm, frame);
    if (!extra || !wm.tree().is_showing(frame) || !wm.tree().accepts_input(frame))
        return nullptr;
    // Ended, not cancelled: the frame stays where the earlier operation had brought it.
    if (extra->tracking.kind != TrackKind::None)
        end_tracking(wm, frame);
    return extra;
}

void start(WindowManager& wm, HWND frame, FrameExtra& extra, TrackKind kind, FramePart part, Point pointer) {
    const Window* w = wm.find(frame);
    // Replaces the whole record; the last value is the saved focus, which begin_keyboard fills in
    // afterwards.
    extra.tracking = FrameTracking{kind, part, w ? w->rect : Rect{}, pointer, 0};
    // With the capture the frame keeps getting the mouse messages when the pointer runs ahead of
    // it or leaves it.
    wm.activation().set_capture(frame);
}

bool begin_keyboard(WindowManager& wm, HWND frame, FrameExtra& extra, TrackKind kind) {
    // Read before the focus moves to the frame, or the frame itself would be saved; stored only
    // after start, which would overwrite it.
    const HWND focus = wm.activation().focus();
    start(wm, frame, extra, kind, FramePart::None, wm.input().mouse_position());
    extra.tracking.saved_focus = focus;
    wm.activation().set_focus(frame);
    wm.set_cursor(CursorShape::Move);
    return true;
}

}  // namespace

bool frame_is_tracking(WindowManager& wm, HWND frame) {
    const FrameExtra* extra = frame_extra(wm, frame);
    return extra && extra->tracking.kind != TrackKind::None;
}

void begin_mouse_move(WindowManager& wm, HWND frame, Point pointer) {
    // Any earlier operation is ended by this call, even if the frame then turns out not to be
    // moveable.
    FrameExtra* extra = trackable(wm, frame);
    if (!extra || !can_move(*extra))
        return;
    if (wm.driver().begin_host_move(frame))
        return;  // the host drags it and reports where it ends
    start(wm, frame, *extra, TrackKind::MouseMove, FramePart::None, pointer);
}

bool begin_mouse_size(WindowManager& wm, HWND frame, Point local) {
    FrameExtra* extra = trackable(wm, frame);
    const Window* w = wm.find(frame);
    if (!extra || !w || !can_size(*w, *extra))
        return false;
    const FrameMetrics m = FrameMetrics::for_font(wm.font());
    const FramePart part = border_part_at(w->rect.size(), frame_border_width(wm, *w), m.corner_zone(), local);
    // A press inside the border is not a resize; false leaves it to the caller.
    if (part == FramePart::None)
        return false;
    // The press counts as handled although nothing is recorded here.
    if (wm.driver().begin_host_resize(frame, host_edge(part)))
        return true;
    // The pointer is kept in screen coordinates, as track_pointer gets it. A local one would shift
    // whenever the left or bottom edge moves.
    start(wm, frame, *extra, TrackKind::MouseSize, part, wm.tree().to_screen(frame, local));
    wm.set_cursor(cursor_for_part(part));
    return true;
}

void track_pointer(WindowManager& wm, HWND frame, Point pointer) {
    FrameExtra* extra = frame_extra(wm, frame);
    if (!extra)
        return;
    const FrameTracking& t = extra->tracking;
    // Measured from the start of the drag, not the last message, so skipped messages add no error.
    // A press at x 150 and a pointer now at 170 give 20, and a frame that began at 100 goes to
    // 120. The differences saturate instead of overflowing.
    const Point delta{sat_sub(pointer.x, t.start_pointer.x), sat_sub(pointer.y, t.start_pointer.y)};
    if (t.kind == TrackKind::MouseMove) {
        // A press without movement changes neither cursor nor position. The origin is compared as
        // well, so that a pointer coming back to its starting point still brings the frame back.
        if (delta.x == 0 && delta.y == 0 && wm.tree().screen_rect(frame).origin() == t.start_rect.origin())
            return;
        wm.set_cursor(CursorShape::Move);
        place(wm, frame, t.start_rect.translated(delta.x, delta.y));
    } else if (t.kind == TrackKind::MouseSize) {
        // Sized from the starting rectangle, so after being held at the minimum size the edge
        // meets the pointer again where it left it.
        place(wm, frame, resized_rect(t.start_rect, t.part, delta, frame_minimum_size(wm, frame)));
    }
}

bool begin_keyboard_move(WindowManager& wm, HWND frame) {
    FrameExtra* extra = trackable(wm, frame);
    if (!extra || !can_move(*extra))
        return false;
    return begin_keyboard(wm, frame, *extra, TrackKind::KeyboardMove);
}

bool begin_keyboard_size(WindowManager& wm, HWND frame) {
    FrameExtra* extra = trackable(wm, frame);
    const Window* w = wm.find(frame);
    if (!extra || !w || !can_size(*w, *extra))
        return false;
    return begin_keyboard(wm, frame, *extra, TrackKind::KeyboardSize);
}

// Returns true for each key it takes, which is all of them while a keyboard operation runs, and
// false when none does.
bool tracking_key(WindowManager& wm, HWND frame, USHORT flags, USHORT vk) {
    FrameExtra* extra = frame_extra(wm, frame);
    const Window* w = wm.find(frame);
    if (!extra || !w || !is_keyboard(extra->tracking.kind))
        return false;
    // Releases and plain characters are swallowed, so that nothing typed during the operation has
    // another effect.
    if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY))
        return true;
    const int step = (flags & KC_CTRL) ? kKeyboardFineStep : kKeyboardStep;
    Point delta{};
    switch (vk) {
        case VK_LEFT:
            delta.x = -step;
            break;
        case VK_RIGHT:
            delta.x = step;
            break;
        case VK_UP:
            // y grows upwards, so Up adds and Down subtracts.
            delta.y = step;
            break;
        case VK_DOWN:
            delta.y = -step;
            break;
        case VK_ENTER:
        case VK_NEWLINE:
            // Enter keeps the frame as it now is; Esc below puts it back to its starting
            // rectangle.
            end_tracking(wm, frame);
            return true;
        case VK_ESC:
            cancel_tracking(wm, frame);
            return true;
        default:
            return true;
    }
    if (extra->tracking.kind == TrackKind::KeyboardMove) {
        // From the current rectangle, so each press adds one more step: three presses of Right
        // move the frame by three steps.
        place(wm, frame, w->rect.translated(delta.x, delta.y));
        return true;
    }
    // The first arrow picks the edge it points at; one across it makes a corner.
    FrameTracking& t = extra->tracking;
    // Updated before the resize, so that the arrow that picks an edge also moves it at once.
    t.part = part_with_arrow(t.part, delta.x, delta.y);
    wm.set_cursor(cursor_for_part(t.part));
    place(wm, frame, resized_rect(w->rect, t.part, delta, frame_minimum_size(wm, frame)));
    return true;
}

void end_tracking(WindowManager& wm, HWND frame) {
    FrameExtra* extra = frame_extra(wm, frame);
    if (!extra || extra->tracking.kind == TrackKind::None)
        return;
    // The record is copied and cleared before the calls below. If one of them leads back here, the
    // kind is already None and the second call returns at once.
    const FrameTracking t = extra->tracking;
    extra->tracking = FrameTracking{};
    // Another window may have taken the capture meanwhile; it is then left alone.
    if (wm.activation().capture() == frame)
        wm.activation().set_capture(0);
    // The focus goes back only if the frame itself still holds it. If the user has moved to
    // another window, it must not be pulled back.
    if (is_keyboard(t.kind) && wm.activation().active() == frame && wm.activation().focus() == frame) {
        // The saved window may have been destroyed or moved out of the frame during the operation;
        // the client then gets the focus instead.
        HWND target = t.saved_focus && wm.find(t.saved_focus) && wm.tree().is_ancestor(frame, t.saved_focus)
                          ? t.saved_focus
                          : frame_client(wm, frame);
        if (target && target != frame)
            wm.activation().set_focus(target);
    }
    // The move or sizing cursor would otherwise stay; the right one depends on where the pointer
    // is now.
    wm.set_cursor(frame_cursor_at(wm, frame, wm.tree().from_screen(frame, wm.input().mouse_position())));
}

void cancel_tracking(WindowManager& wm, HWND frame) {
    FrameExtra* extra = frame_extra(wm, frame);
    if (!extra || extra->tracking.kind == TrackKind::None)
        return;
    // Must come before end_tracking, which clears start_rect along with the rest of the record.
    place(wm, frame, extra->tracking.start_rect);
    end_tracking(wm, frame);
}

CursorShape frame_cursor_at(WindowManager& wm, HWND frame, Point local) {
    const FrameExtra* extra = frame_extra(wm, frame);
    const Window* w = wm.find(frame);
    // The same test and border calculation as in begin_mouse_size, so a sizing cursor appears just
    // where a press could start a resize.
    if (!extra || !w || !can_size(*w, *extra))
        return CursorShape::Arrow;
    const FrameMetrics m = FrameMetrics::for_font(wm.font());
    return cursor_for_part(
        border_part_at(w->rect.size(), frame_border_width(wm, *w), m.corner_zone(), local));
}

}  // namespace vwm::controls
