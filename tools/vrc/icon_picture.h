// The icon as an editable text file:
//
//   # comment
//   hotspot 16 16
//   palette
//   0 0 0 0          index red green blue, 16 lines for indices 0 to 15
//   ...
//   picture
//   0000...          one hex digit (a palette index) per pixel, top row first
//
// Every picture row has the same width; up to 64 x 64 pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "resources/bitmap_array.h"

namespace vrc {

struct IconPicture {
    int width = 0;
    int height = 0;
    std::int16_t hotspot_x = 0;
    std::int16_t hotspot_y = 0;
    std::array<vwm::res::PaletteEntry, 16> palette{};
    std::vector<std::uint8_t> pixels;  // palette indices, top row first

    std::uint8_t at(int x, int row_from_top) const {
        return pixels[static_cast<std::size_t>(row_from_top) * width + x];
    }
};

inline constexpr int kMaxPictureSize = 64;

// Throws CompileError pointing into the picture file.
IconPicture parse_icon_picture(const std::string& file_name, const std::string& text);

}  // namespace vrc
