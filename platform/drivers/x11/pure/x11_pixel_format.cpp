#include "drivers/x11/pure/x11_pixel_format.h"

#include <algorithm>
#include <bit>

namespace vwm {
namespace {

// Places an 8-bit channel into `mask`, keeping its most significant bits;
// a wider channel repeats them below, so that white stays full white.
std::uint32_t place(std::uint32_t channel, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    std::uint32_t value = channel >> (8 - std::min(width, 8));
    for (int filled = 8; filled < width; filled += 8) {
        const int take = std::min(8, width - filled);
        value = (value << take) | (channel >> (8 - take));
    }
    return (value << shift) & mask;
}

}  // namespace

bool X11PixelFormat::native() const {
    return depth == 24 && red_mask == 0x00FF0000u && green_mask == 0x0000FF00u && blue_mask == 0x000000FFu &&
           !swap_bytes;
}

std::uint32_t X11PixelFormat::convert(std::uint32_t xrgb) const {
    std::uint32_t v = place((xrgb >> 16) & 0xFF, red_mask) | place((xrgb >> 8) & 0xFF, green_mask) |
                      place(xrgb & 0xFF, blue_mask);
    if (depth == 32)
        v |= ~(red_mask | green_mask | blue_mask);
    return swap_bytes ? __builtin_bswap32(v) : v;
}

}  // namespace vwm
