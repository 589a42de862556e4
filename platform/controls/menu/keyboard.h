// The keyboard in a frame's menus. While the user is in them the focus is
// in the bar window, so every key arrives here.
#pragma once

#include "core/window_manager.h"

namespace vwm::controls {

// A WM_CHAR received while the frame's menus are in use. Every key is
// taken: the menus are modal for the keyboard.
void menu_session_key(WindowManager& wm, HWND frame, MPARAM mp1, MPARAM mp2);

}  // namespace vwm::controls
