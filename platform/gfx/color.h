// A colour as the framebuffer stores it: 0x00RRGGBB (the top byte unused).
#pragma once

#include <cstdint>

namespace vwm::gfx {

using Color = std::uint32_t;

constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (static_cast<Color>(r) << 16) | (static_cast<Color>(g) << 8) | b;
}
constexpr std::uint8_t red_of(Color c) {
    return static_cast<std::uint8_t>(c >> 16);
}
constexpr std::uint8_t green_of(Color c) {
    return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t blue_of(Color c) {
    return static_cast<std::uint8_t>(c);
}

// The colour with every channel inverted (used by inverted icon pixels and
// the dotted focus rectangle, which must show on any background).
constexpr Color inverted(Color c) {
    return ~c & 0x00FFFFFFu;
}

// Mixes `over` onto `under` with an 8-bit coverage (255 = only `over`),
// rounding to nearest so the result is the same on every machine.
constexpr Color blend(Color under, Color over, std::uint8_t coverage) {
    const std::uint32_t a = coverage;
    const std::uint32_t na = 255u - a;
    const auto mix = [&](std::uint32_t u, std::uint32_t o) { return (o * a + u * na + 127u) / 255u; };
    return (mix(red_of(under), red_of(over)) << 16) | (mix(green_of(under), green_of(over)) << 8) |
           mix(blue_of(under), blue_of(over));
}

}  // namespace vwm::gfx
