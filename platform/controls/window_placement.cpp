#include "controls/controls.h"

namespace vwm::controls {

bool set_window_pos(WindowManager& wm, HWND hwnd, HWND insert_behind, Rect rect, USHORT flags) {
    return wm.set_window_pos(hwnd, insert_behind, rect, flags);
}

}  // namespace vwm::controls
