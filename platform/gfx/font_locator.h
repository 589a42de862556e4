// Finds the font file for a fontconfig pattern. Only the file, face index
// and family come from fontconfig; how glyphs are rendered is decided by Font.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vwm::gfx {

struct FontRequest {
    std::string_view pattern;  // fontconfig syntax
    int pixel_size = 0;        // used unless the pattern names a size
    bool force_size = false;   // true: pixel_size wins over the pattern's size
    bool force_bold = false;   // true: ask for a bold weight
};

struct FontLocation {
    std::string file;
    int face_index = 0;
    std::string family;
    int pixel_size = 0;         // 0 when the size asked for is no usable number
    std::string size_as_given;  // the size as the pattern (or the request) wrote it, for messages
    bool bold = false;
};

std::optional<FontLocation> locate_font(const FontRequest& request, std::string* error);

}  // namespace vwm::gfx
