// Finding a dialog's controls for the keyboard: the tab stops in template
// order, the default push button and the control a mnemonic letter names.
// Only the dialog's own controls count, not the frame's title bar and
// system menu.
#pragma once

#include <cstdint>
#include <vector>

#include "core/window_manager.h"

namespace vwm::controls {

// The dialog's controls (its children other than the frame's), in template order.
std::vector<HWND> dialog_controls(const WindowManager& wm, HWND dialog);
// Controls with WS_TABSTOP that are visible and enabled.
std::vector<HWND> tab_stops(const WindowManager& wm, HWND dialog);
// The tab stop after (or before) `from`, wrapping round; the first (or last)
// one when `from` is none of them; 0 when there is none.
HWND next_tab_stop(const WindowManager& wm, HWND dialog, HWND from, bool backward);
// The push button with BS_DEFAULT that takes input, or 0.
HWND default_push_button(const WindowManager& wm, HWND dialog);
// The control whose text marks `letter` with "~" (letters compared without
// case), or 0.
HWND control_for_mnemonic(const WindowManager& wm, HWND dialog, std::uint8_t letter);

}  // namespace vwm::controls
