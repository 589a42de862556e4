#include "gfx/text_layout.h"

namespace vwm::gfx {
namespace {

// Floor division by 2 in 64 bits, so negative slack splits the same way as
// positive slack.
std::int64_t half_floor(std::int64_t v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

}  // namespace

Point place_line(Rect box, const LineMetrics& line, std::uint32_t flags) {
    std::int64_t x = box.x;
    if (flags & kTextRight) {
        x = std::int64_t{box.x} + box.cx - line.width;
    } else if (flags & kTextCenter) {
        x = box.x + half_floor(std::int64_t{box.cx} - line.width);
    }
    const std::int64_t height = std::int64_t{line.ascent} + line.descent;
    std::int64_t bottom;  // lowest row of the line box; y grows upward
    if (flags & kTextBottom) {
        bottom = box.y;
    } else if (flags & kTextVCenter) {
        // The odd row of slack goes above the text, so it sits a touch low
        // rather than high, matching how the eye centres lower-case text.
        bottom = box.y + half_floor(std::int64_t{box.cy} - height);
    } else {
        bottom = std::int64_t{box.y} + box.cy - height;
    }
    return Point{clamp_to_i32(x), clamp_to_i32(bottom + line.descent)};
}

}  // namespace vwm::gfx
