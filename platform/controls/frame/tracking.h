// Moving and sizing a frame by hand: with the mouse (a drag on the title bar
// or the sizing border) and with the keyboard (the Move and Size commands:
// arrows by 8 pixels, Ctrl+arrows by 1, Enter keeps, Escape puts it back).
// While a frame tracks it holds the mouse capture, and for the keyboard the
// focus too.
#pragma once

#include "base/geometry.h"
#include "controls/frame/border_part.h"
#include "core/window_manager.h"

namespace vwm::controls {

enum class TrackKind { None, MouseMove, MouseSize, KeyboardMove, KeyboardSize };

struct FrameTracking {
    TrackKind kind = TrackKind::None;
    FramePart part = FramePart::None;
    Rect start_rect;       // the frame's rectangle when tracking began
    Point start_pointer;   // screen position of the press
    HWND saved_focus = 0;  // keyboard tracking gives the focus back to it
};

inline constexpr int kKeyboardStep = 8;
inline constexpr int kKeyboardFineStep = 1;

bool frame_is_tracking(WindowManager& wm, HWND frame);
// Starts a drag of the whole frame (a press on its title bar at `pointer`,
// screen coordinates). Does nothing for a frame that cannot be moved now.
void begin_mouse_move(WindowManager& wm, HWND frame, Point pointer);
// Starts sizing by the border part under `local` (frame coordinates);
// false if no sizing border part lies there.
bool begin_mouse_size(WindowManager& wm, HWND frame, Point local);
// Follows the pointer (screen coordinates) while a mouse drag runs.
void track_pointer(WindowManager& wm, HWND frame, Point pointer);
// The Move and Size commands; false if the frame cannot be moved or sized now.
bool begin_keyboard_move(WindowManager& wm, HWND frame);
bool begin_keyboard_size(WindowManager& wm, HWND frame);
// A key while keyboard tracking runs; true if the key was used.
bool tracking_key(WindowManager& wm, HWND frame, USHORT flags, USHORT vk);
// Ends any tracking, keeping the frame where it is.
void end_tracking(WindowManager& wm, HWND frame);
// Ends any tracking and puts the frame back where it started.
void cancel_tracking(WindowManager& wm, HWND frame);

// The pointer shape over a frame point when nothing is being tracked.
CursorShape frame_cursor_at(WindowManager& wm, HWND frame, Point local);

}  // namespace vwm::controls
