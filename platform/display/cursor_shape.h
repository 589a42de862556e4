// The pointer shapes the window manager asks a driver to show.
#pragma once

#include <cstdint>

namespace vwm {

enum class CursorShape : std::uint8_t {
    Arrow,
    Move,
    SizeNS,    // top or bottom border
    SizeWE,    // left or right border
    SizeNWSE,  // top-left or bottom-right corner
    SizeNESW,  // top-right or bottom-left corner
};

}  // namespace vwm
