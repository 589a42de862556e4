// A decoded icon, ready to draw: one colour and one kind per pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace vwm {

enum class IconPixelKind : std::uint8_t {
    Opaque,       // drawn in its own colour
    Transparent,  // the background shows through
    Inverted,     // the background is inverted
};

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> color;  // 0x00RRGGBB, top row first
    std::vector<IconPixelKind> kind;   // same layout as color
    bool valid() const {
        return width > 0 && height > 0 && color.size() == static_cast<std::size_t>(width) * height &&
               kind.size() == color.size();
    }
};

}  // namespace vwm
