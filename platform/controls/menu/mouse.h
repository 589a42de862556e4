// The mouse in a frame's menus. While the user is in them the bar window
// holds the capture, so every mouse message arrives here wherever the
// pointer is, and a click outside the menus closes them without reaching
// the window under the pointer.
#pragma once

#include "core/window_manager.h"

namespace vwm::controls {

struct MenuHit {
    HWND window = 0;  // a menu window of the frame, 0 outside them all
    int item = -1;    // the item under the pointer, -1 if none
};

// The open pull-down is looked at first: it lies above everything else.
MenuHit hit_test_menus(WindowManager& wm, HWND frame, Point screen);

// WM_BUTTON1DOWN / WM_BUTTON1DBLCLK / WM_BUTTON1UP / WM_MOUSEMOVE received
// by the menu window `hwnd`, at `screen`.
void menu_mouse(WindowManager& wm, HWND hwnd, USHORT msg, Point screen);

}  // namespace vwm::controls
