// vrc --icon-png: a pointer resource as the PNG picture a desktop shows for
// the program, so the installed icon is drawn from the same resource.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "base/icon_image.h"
#include "gfx/image.h"

namespace vrc {

// The icon's colours and opacity: an opaque pixel keeps its colour, a
// transparent one is clear; an inverted pixel (which has no colour of its
// own) shows as it would over white, in opaque black.
struct IconPixels {
    vwm::gfx::Image image;
    std::vector<std::uint8_t> alpha;
};
IconPixels icon_pixels(const vwm::IconImage& icon);

// Writes the pointer resource `id` of `file` (a container or an executable)
// to `output`. Returns the exit status; errors go to `err`.
int write_icon_png(const std::string& file, const std::string& id, const std::string& output,
                   std::ostream& err);

}  // namespace vrc
