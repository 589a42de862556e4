// The title bar: the frame's title on the active or inactive colour. A drag
// on it moves the frame; a double-click maximises or restores a frame that
// has a maximise button.
#pragma once

#include "core/window_manager.h"

namespace vwm::controls {

MRESULT title_bar_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace vwm::controls
