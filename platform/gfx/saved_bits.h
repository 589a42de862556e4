// The pixels under a screen area, kept by windows that restore what they
// cover when they go away (menus, message boxes).
#pragma once

#include "base/geometry.h"
#include "gfx/image.h"

namespace vwm::gfx {

struct SavedBits {
    Rect where;    // screen rectangle actually saved (clipped to the screen)
    Image pixels;  // where.cx x where.cy, top row first
};

}  // namespace vwm::gfx
