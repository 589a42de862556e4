/*
 * Scaling and blending are split so that rounding happens only once per channel. sample() works
 * out which source columns and rows meet a destination pixel and adds up overlap areas as integer
 * weights, kept apart by pixel kind. over() then divides by the summed weight, once the background
 * colour is known.
 */
#include "gfx/icon_sampler.h"

#include <algorithm>

namespace vwm::gfx {
namespace {

// Source pixels i cover [i * dest, (i + 1) * dest) and destination pixel d
// covers [d * src, (d + 1) * src) in a common unit of 1/(src*dest) of the
// picture; these are the source pixels meeting destination pixel d.
struct Span {
    std::int64_t first = 0;
    std::int64_t last = 0;  // inclusive
};

// With 2 source pixels spread over 3, destination pixel 1 covers [2, 4), while the source pixels
// cover [0, 3) and [3, 6); the span is therefore 0 to 1.
Span span_of(std::int64_t d, std::int64_t src, std::int64_t dest) {
    const std::int64_t lo = d * src;
    const std::int64_t hi = lo + src;  // exclusive
    // Taking hi - 1 leaves out a source pixel that merely begins where the destination pixel ends.
    return Span{lo / dest, std::min(src - 1, (hi - 1) / dest)};
}

std::uint64_t overlap(std::int64_t d, std::int64_t i, std::int64_t src, std::int64_t dest) {
    const std::int64_t lo = std::max(d * src, i * dest);
    const std::int64_t hi = std::min((d + 1) * src, (i + 1) * dest);
    return hi > lo ? static_cast<std::uint64_t>(hi - lo) : 0;
}

}  // namespace

Color IconSample::over(Color background) const {
    if (total == 0)
        return background;
    const auto channel = [&](std::uint64_t opaque, std::uint8_t bg) {
        // Adding total / 2 rounds to nearest. Two opaque pixels of red 255 and two transparent
        // ones over red 0, all of weight 1, give (510 + 2) / 4 = 128.
        const std::uint64_t v = opaque + transparent * bg + inverted * (255u - bg) + total / 2;
        return static_cast<Color>(std::min<std::uint64_t>(255, v / total));
    };
    return (channel(red, red_of(background)) << 16) | (channel(green, green_of(background)) << 8) |
           channel(blue, blue_of(background));
}

IconSample IconSampler::sample(std::int32_t column, std::int32_t row) const {
    IconSample s;
    const std::int64_t w = icon_.width;
    const std::int64_t h = icon_.height;
    const Span xs = span_of(column, w, dest_.cx);
    const Span ys = span_of(row, h, dest_.cy);
    for (std::int64_t sy = ys.first; sy <= ys.last; ++sy) {
        const std::uint64_t wy = overlap(row, sy, h, dest_.cy);
        for (std::int64_t sx = xs.first; sx <= xs.last; ++sx) {
            const std::uint64_t weight = wy * overlap(column, sx, w, dest_.cx);
            if (weight == 0)
                continue;
            const std::size_t at = static_cast<std::size_t>(sy * w + sx);
            switch (icon_.kind[at]) {
                case IconPixelKind::Opaque: {
                    const Color c = icon_.color[at];
                    s.red += weight * red_of(c);
                    s.green += weight * green_of(c);
                    s.blue += weight * blue_of(c);
                    break;
                }
                case IconPixelKind::Transparent:
                    s.transparent += weight;
                    break;
                case IconPixelKind::Inverted:
                    s.inverted += weight;
                    break;
            }
            s.total += weight;
        }
    }
    return s;
}

}  // namespace vwm::gfx
