#pragma once

#include "core/window_manager.h"

namespace vwm::controls {

MRESULT title_bar_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace vwm::controls
