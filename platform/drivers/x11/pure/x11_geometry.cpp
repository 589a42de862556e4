/*
 * Flips the y axis and shifts the origin between the two coordinate systems, for single pixels,
 * for rectangles on the monitor and for rectangles inside a window. Sums are made in 64 bits and
 * saturated to 32, and negative sizes count as zero before they enter a position. Apart from that
 * clamping, each pair of conversions undoes itself.
 */
#include "drivers/x11/pure/x11_geometry.h"

#include <algorithm>
#include <limits>

namespace vwm {
namespace {

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t non_negative(std::int32_t v) {
    return std::max(v, 0);
}

}  // namespace

// Pixel rows: platform row y is X row (monitor top + height - 1 - y).
Point X11Geometry::to_platform(std::int32_t root_x, std::int32_t root_y) const {
    // On a monitor at y 0 and 1080 high, root row 0 becomes 1079 and row 1079 becomes 0.
    return Point{clamp32(std::int64_t{root_x} - monitor_.x),
                 clamp32(std::int64_t{monitor_.y} + monitor_.height - 1 - root_y)};
}

Point X11Geometry::to_root(Point p) const {
    return Point{clamp32(std::int64_t{monitor_.x} + p.x),
                 clamp32(std::int64_t{monitor_.y} + monitor_.height - 1 - p.y)};
}

// A rectangle's top row in X is the row of its topmost platform pixel,
// y + cy - 1; so its X top is monitor top + height - (y + cy).
Rect X11Geometry::to_platform(const XRect& r) const {
    const std::int32_t cx = non_negative(r.width);
    const std::int32_t cy = non_negative(r.height);
    // No - 1 here, since edges are flipped and not pixels: on that monitor, y 100 with height 50
    // gives 1080 - 150 = 930.
    return Rect{clamp32(std::int64_t{r.x} - monitor_.x),
                clamp32(std::int64_t{monitor_.y} + monitor_.height - (std::int64_t{r.y} + cy)), cx, cy};
}

XRect X11Geometry::to_root(const Rect& r) const {
    const std::int32_t cx = non_negative(r.cx);
    const std::int32_t cy = non_negative(r.cy);
    return XRect{clamp32(std::int64_t{monitor_.x} + r.x),
                 clamp32(std::int64_t{monitor_.y} + monitor_.height - (std::int64_t{r.y} + cy)), cx, cy};
}

XRect X11Geometry::surface_to_window(const Rect& r, std::int32_t height) {
    const std::int32_t cy = non_negative(r.cy);
    // In a window 200 high, a rectangle at y 10 and 30 high starts at X row 160.
    return XRect{r.x, clamp32(std::int64_t{height} - (std::int64_t{r.y} + cy)), non_negative(r.cx), cy};
}

Rect X11Geometry::window_to_surface(const XRect& r, std::int32_t height) {
    const std::int32_t cy = non_negative(r.height);
    return Rect{r.x, clamp32(std::int64_t{height} - (std::int64_t{r.y} + cy)), non_negative(r.width), cy};
}

XRect clamp_to_protocol(const XRect& r, std::int32_t max_side) {
    constexpr std::int32_t lo = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int16_t>::max();
    // The lower bound of 1 also keeps the size clamps below valid when max_side is zero or
    // negative.
    const std::int32_t side = std::clamp(max_side, 1, 65535);
    return XRect{std::clamp(r.x, lo, hi), std::clamp(r.y, lo, hi), std::clamp(r.width, 1, side),
                 std::clamp(r.height, 1, side)};
}

}  // namespace vwm
