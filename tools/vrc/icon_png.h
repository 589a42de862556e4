// vrc --icon-png: a pointer resource as the PNG picture a desktop shows for
// the program, so the installed icon is drawn from the same resource, at its
// own size or larger by a whole factor (it is pixel art: each pixel becomes
// a square of pixels, never a blur).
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
// own) shows as it would over white, in opaque black. Each pixel of the icon
// is `factor` by `factor` pixels of the picture.
struct IconPixels {
    vwm::gfx::Image image;
    std::vector<std::uint8_t> alpha;
};
IconPixels icon_pixels(const vwm::IconImage& icon, int factor = 1);

// Writes the pointer resource `id` of `file` (a container or an executable)
// to `output`, `size` pixels wide and high (a whole multiple of the icon's
// size; empty: the icon's own). Returns the exit status; errors go to `err`.
int write_icon_png(const std::string& file, const std::string& id, const std::string& output,
                   const std::string& size, std::ostream& err);

}  // namespace vrc
