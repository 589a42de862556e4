// Menus: the frame's menu bar, its system-menu button and the pull-downs
// they open, all windows of class WC_MENU.
#pragma once

#include "base/icon_image.h"
#include "core/window_manager.h"

namespace vwm::controls {

void register_menu_class(WindowManager& wm);

MRESULT menu_window_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Loads the RT_MENU template `resource_id` of `module` (0: the program's own
// executable; no other module has menus) and makes it the frame's menu bar,
// child FID_MENU. Returns 0, and creates nothing, when the template is
// missing or malformed.
HWND create_menu_bar(WindowManager& wm, HWND frame, HMODULE module, USHORT resource_id);

// The system-menu button, child FID_SYSMENU: it shows `icon` (or, without
// one, a plain symbol) and opens the frame's Restore/Move/Size/Minimize/
// Maximize/Close pull-down.
HWND create_system_menu_button(WindowManager& wm, HWND frame, const IconImage* icon);

// The menu keys a frame receives from its children (F10, Alt alone,
// Alt+mnemonic, Alt+Space). Returns true if a menu took the key.
bool menu_handle_frame_key(WindowManager& wm, HWND frame, MPARAM mp1, MPARAM mp2);

// The frame's menus close as it loses the activation to another program,
// whose keys they would never get. The focus is not moved, which would take
// the activation back: the window that had it before the menus is returned
// for the frame to give it to when it is active again (0: none was open).
HWND close_frame_menus(WindowManager& wm, HWND frame);
// Whether the focus is still on a menu of the frame with none open (left
// there by close_frame_menus).
bool focus_left_on_menus(WindowManager& wm, HWND frame);

}  // namespace vwm::controls
