// The user's work in a frame's menus: which bar item is highlighted, which
// pull-down is open, where the keyboard focus and the mouse capture are
// meanwhile, and what choosing an item sends.
#pragma once

#include <vector>

#include "controls/menu/extra.h"

namespace vwm::controls {

// The frame's bar windows in keyboard order: the system-menu button, then
// the menu bar (those it has).
std::vector<HWND> frame_menu_bars(WindowManager& wm, HWND frame);

// The bar window holding the frame's session; 0 when the user is not in its menus.
HWND session_bar(WindowManager& wm, HWND frame);

// Highlights `item` of the bar window `bar`, moving the session there or
// starting one (focus and capture go to `bar`). With `open`, the item's
// pull-down opens; `keyboard` then highlights its first item.
void select_bar_item(WindowManager& wm, HWND bar, int item, bool open, bool keyboard);

// Opens the pull-down of the bar's highlighted item (if it has one).
void open_pulldown(WindowManager& wm, HWND bar, bool keyboard);
void close_pulldown(WindowManager& wm, HWND bar);

void set_menu_highlight(WindowManager& wm, HWND menu, int item);

// Leaves the menus: pull-down closed, nothing highlighted, capture
// released, the focus back where it was (unless not `restore_focus`).
void end_menu_session(WindowManager& wm, HWND frame, bool restore_focus = true);

// Closes the menus, then posts the item's command: WM_SYSCOMMAND to the
// frame for a system command, WM_COMMAND to the client (or the frame
// without one) for any other.
void choose_menu_item(WindowManager& wm, HWND frame, MenuEntry item);

}  // namespace vwm::controls
