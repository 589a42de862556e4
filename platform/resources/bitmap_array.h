// A pointer resource: a bitmap array whose first entry is a colour icon,
// i.e. two bitmap file headers of type "CI", the first describing the mask
// bitmap and the second the colour bitmap, each with a 12-byte info header
// and its palette. Rows are stored bottom row first, each padded to a
// multiple of 4 bytes, the leftmost pixel in a byte's high-order bits.
//
// The mask bitmap is twice the icon's height: its lower half (the rows
// stored first) is the XOR mask, its upper half the AND mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/icon_image.h"
#include "resources/parsed.h"

namespace vwm::res {

inline constexpr std::size_t kBitmapArrayHeaderSize = 14;
inline constexpr std::size_t kBitmapFileHeaderSize = 14;
inline constexpr std::size_t kBitmapInfoHeaderSize = 12;
inline constexpr std::uint16_t kMaxIconDimension = 256;

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

struct Bitmap {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bits_per_pixel = 0;
    std::int16_t hotspot_x = 0;
    std::int16_t hotspot_y = 0;
    std::uint32_t bits_offset = 0;  // where the rows start in the resource
    std::vector<PaletteEntry> palette;
    std::vector<std::uint8_t> bits;  // height rows of row_bytes(), bottom row first

    std::size_t row_bytes() const { return (std::size_t{width} * bits_per_pixel + 31) / 32 * 4; }
    // The palette index at (x, row counted from the bottom); 0 outside.
    std::uint8_t index_at(std::size_t x, std::size_t row_from_bottom) const;
};

struct PointerBitmaps {
    std::uint16_t display_width = 0;  // 0 and 0: device-independent
    std::uint16_t display_height = 0;
    std::uint32_t next_entry = 0;
    Bitmap mask;  // 1 bit per pixel, twice the colour bitmap's height
    Bitmap color;
};
using IconBitmaps = PointerBitmaps;

Parsed<PointerBitmaps> parse_pointer_resource(std::span<const std::uint8_t> bytes);

// Applies the mask rules. AND 0 draws the colour pixel (whatever the XOR
// bit); AND 1 with XOR 0 is transparent, AND 1 with XOR 1 inverts the
// background. An invalid image (valid() false) for inconsistent input.
IconImage to_icon_image(const PointerBitmaps& bitmaps);

}  // namespace vwm::res
