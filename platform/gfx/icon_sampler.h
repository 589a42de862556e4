// Scales an icon to a destination size by area sampling: each destination
// pixel averages the source pixels it covers, weighted by the covered area.
// Exact halving therefore averages 2x2 blocks, whole-number enlarging
// repeats pixels, and other sizes mix neighbours in proportion.
//
// The three pixel kinds mix too: a destination pixel is the weighted sum of
// the opaque colours, the background (transparent part) and the inverted
// background (inverted part), so a half-transparent edge blends cleanly.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "base/icon_image.h"
#include "gfx/color.h"

namespace vwm::gfx {

struct IconSample {
    std::uint64_t red = 0, green = 0, blue = 0;  // weighted opaque colours
    std::uint64_t transparent = 0;               // weight of transparent pixels
    std::uint64_t inverted = 0;                  // weight of inverted pixels
    std::uint64_t total = 0;                     // sum of all weights
    Color over(Color background) const;          // the pixel to draw
};

class IconSampler {
  public:
    // `icon` must be valid() and `dest` positive on both sides.
    IconSampler(const IconImage& icon, Size dest) : icon_(icon), dest_(dest) {}
    // `column` from the left and `row` from the top of the destination.
    IconSample sample(std::int32_t column, std::int32_t row) const;

  private:
    const IconImage& icon_;
    Size dest_;
};

}  // namespace vwm::gfx
