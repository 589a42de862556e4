/*
 * Finds the default family's file by probing fixed directories in order, and fills the location
 * from the request without opening the font. FontBuilder::build() asks here first and goes on to
 * locate_font() when the result is nullopt or the face does not pass its check.
 */
#include "gfx/font_default_file.h"

#include <unistd.h>

#include <array>
#include <string>

namespace vwm::gfx {
namespace {

struct FamilyFiles {
    std::string_view family;
    std::string_view regular;
    std::string_view bold;
};

// The file names the family's own package gives its faces.
constexpr std::array<FamilyFiles, 1> kFamilies = {{{"DejaVu Sans", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}}};

// Where distributions install them.
constexpr std::array<std::string_view, 4> kDirectories = {
    "/usr/share/fonts/truetype/dejavu/",  // Debian, Ubuntu
    "/usr/share/fonts/dejavu-sans-fonts/",
    "/usr/share/fonts/dejavu/",
    "/usr/share/fonts/TTF/",
};

}  // namespace

std::optional<FontLocation> default_font_location(const FontRequest& request,
                                                  std::string_view default_family) {
    // The comparison is exact, so "DejaVu Sans:bold" or "DejaVu Sans-14" is left for fontconfig to
    // parse.
    if (request.pattern != default_family)
        return std::nullopt;
    for (const FamilyFiles& f : kFamilies) {
        if (f.family != default_family)
            continue;
        for (std::string_view dir : kDirectories) {
            std::string file(dir);
            file += request.force_bold ? f.bold : f.regular;
            // If only the regular file is installed, a bold request finds nothing here and does
            // not settle for the regular face.
            if (::access(file.c_str(), R_OK) != 0)
                continue;
            FontLocation out;
            out.file = std::move(file);
            out.family = std::string(f.family);
            out.pixel_size = request.pixel_size;
            out.size_as_given = std::to_string(request.pixel_size);
            out.bold = request.force_bold;
            return out;
        }
    }
    return std::nullopt;
}

}  // namespace vwm::gfx
