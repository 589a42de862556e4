// How the window's visual lays out a pixel, and the conversion from the
// framebuffer's 0x00RRGGBB when it is not that layout (so an unusual
// visual shows the right colours instead of garbled ones).
#pragma once

#include <cstdint>

namespace vwm {

struct X11PixelFormat {
    std::uint8_t depth = 24;
    std::uint32_t red_mask = 0x00FF0000u;
    std::uint32_t green_mask = 0x0000FF00u;
    std::uint32_t blue_mask = 0x000000FFu;
    bool swap_bytes = false;  // the server wants the other byte order than ours

    // The framebuffer's pixels can go to the server as they are.
    bool native() const;
    // One framebuffer pixel in this layout, bytes in the server's order.
    // Bits of a 32-bit depth outside the colour masks (alpha) are set.
    std::uint32_t convert(std::uint32_t xrgb) const;
};

}  // namespace vwm
