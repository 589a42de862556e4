// One rendered character: an 8-bit coverage bitmap and its placement
// relative to the pen on the baseline.
#pragma once

#include <cstdint>
#include <vector>

namespace vwm::gfx {

struct Glyph {
    int width = 0;                       // bitmap columns
    int rows = 0;                        // bitmap rows, top row first
    int left = 0;                        // pen x to the bitmap's left column
    int top = 0;                         // rows of the bitmap above the baseline
    int advance = 0;                     // pen movement, whole pixels
    std::vector<std::uint8_t> coverage;  // width * rows, 0 = none, 255 = full
    std::uint8_t at(int x, int row) const { return coverage[static_cast<std::size_t>(row) * width + x]; }
};

}  // namespace vwm::gfx
