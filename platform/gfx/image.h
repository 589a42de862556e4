// A plain RGB picture held in memory, top row first: what the PNG reader
// returns and what screenshots are compared as.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/color.h"

namespace vwm::gfx {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;  // width * height, row 0 is the top row

    Image() = default;
    Image(int w, int h, Color fill = 0)
        : width(w > 0 ? w : 0),
          height(h > 0 ? h : 0),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

    // `row` counts from the top. No bounds check: callers stay inside.
    Color at(int x, int row) const { return pixels[static_cast<std::size_t>(row) * width + x]; }
    Color& at(int x, int row) { return pixels[static_cast<std::size_t>(row) * width + x]; }
    const Color* row(int r) const { return pixels.data() + static_cast<std::size_t>(r) * width; }
    Color* row(int r) { return pixels.data() + static_cast<std::size_t>(r) * width; }
    friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace vwm::gfx
