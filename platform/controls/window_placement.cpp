// WinSetWindowPos: the core places the window; for a frame SWP_MINIMIZE,
// SWP_MAXIMIZE and SWP_RESTORE change its state afterwards, and a minimised
// frame is shown, hidden and activated through its desktop icon.
#include "controls/controls.h"
#include "controls/frame/states.h"
#include "controls/frame/window.h"

namespace vwm::controls {

bool set_window_pos(WindowManager& wm, HWND hwnd, HWND insert_behind, Rect rect, USHORT flags) {
    constexpr USHORT kStateFlags = SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;
    const FrameExtra* extra = frame_extra(wm, hwnd);
    if (!extra)
        return wm.set_window_pos(hwnd, insert_behind, rect, flags & ~kStateFlags);

    const bool minimize = (flags & SWP_MINIMIZE) != 0;
    const bool maximize = !minimize && (flags & SWP_MAXIMIZE) != 0;
    const bool restore = !minimize && !maximize && (flags & SWP_RESTORE) != 0;
    const bool stays_minimized = minimize || (extra->state == FrameState::Minimized && !maximize && !restore);
    USHORT plain = flags & ~kStateFlags;
    if (stays_minimized)
        plain &= ~(SWP_SHOW | SWP_ACTIVATE);
    if (!wm.set_window_pos(hwnd, insert_behind, rect, plain))
        return false;

    if (minimize) {
        minimize_frame(wm, hwnd, (flags & SWP_SHOW) != 0);
    } else if (maximize) {
        maximize_frame(wm, hwnd);
    } else if (restore) {
        restore_frame(wm, hwnd);
    } else if (stays_minimized && (flags & SWP_SHOW)) {
        show_minimized_icon(wm, hwnd);
    } else if (stays_minimized && (flags & SWP_HIDE)) {
        hide_minimized_icon(wm, hwnd);
    } else {
        update_maximized_state(wm, hwnd);
    }
    return true;
}

}  // namespace vwm::controls
