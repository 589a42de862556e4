// How the menu windows look: the bar on the menu colour, the system-menu
// button as a small raised button with the frame's icon, pull-downs with a
// raised edge, etched separators, greyed disabled items, mnemonics
// underlined and the highlighted item on the highlight colour.
#pragma once

#include "core/window_manager.h"

namespace vwm::controls {

void paint_menu(WindowManager& wm, HWND hwnd);

}  // namespace vwm::controls
