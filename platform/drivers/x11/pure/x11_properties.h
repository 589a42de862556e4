// The values of the properties that tell the host's window manager what a
// window is. Pure: x11_driver writes them with ChangeProperty.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/icon_image.h"
#include "drivers/x11/pure/x11_geometry.h"

namespace vwm {

// WM_STATE's first value, as a window manager sets it (and the state
// WM_CHANGE_STATE asks for).
enum class WmState : std::uint32_t { Withdrawn = 0, Normal = 1, Iconic = 3 };

// _NET_WM_ICON: width, height, then one ARGB cardinal per pixel, top row
// first; transparent pixels have alpha 0, inverted ones show as black (a
// taskbar has no background to invert). Empty for an invalid icon.
std::vector<std::uint32_t> net_wm_icon(const IconImage& icon);

// _MOTIF_WM_HINTS asking for no decorations: we draw our own frame.
std::array<std::uint32_t, 5> motif_hints_without_decorations();

// WM_CLASS: instance and class name, each ending in a zero byte.
std::string wm_class();

// WM_NORMAL_HINTS with the position and size given by the program, so
// that managers keep the place the application asked for.
std::array<std::uint32_t, 18> wm_size_hints(const XRect& r);

// WM_HINTS: takes the keyboard focus, starts in the normal state, and
// belongs to the window group of `group` (the client leader; 0: none).
std::array<std::uint32_t, 9> wm_hints(std::uint32_t group = 0);

// WM_NAME is Latin-1: UTF-8 text with what Latin-1 lacks as '?'.
std::string utf8_to_latin1(std::string_view utf8);

}  // namespace vwm
