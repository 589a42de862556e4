/*
 * Converts between pixels and logical units with integer arithmetic on a scale held in 120ths, and
 * flips the y axis for windows, pointers and popups. WaylandScale handles single numbers;
 * WaylandGeometry combines them with window rectangles. Scaling runs in 64 bits and is clamped to
 * 32 at the end, so an extreme result saturates instead of wrapping.
 */
#include "drivers/wayland/pure/wayland_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vwm {
namespace {

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// a * num / den rounded to nearest, halves away from zero.
std::int32_t scaled(std::int64_t a, std::int64_t num, std::int64_t den) {
    const std::int64_t p = a * num;
    // Division truncates toward zero, so a negative product is rounded by its magnitude: at 180,
    // -1 unit gives -180, then -(240 / 120) = -2, mirroring the 2 that 1 unit gives.
    return clamp32(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
}

}  // namespace

WaylandScale WaylandScale::of_output(Size mode, Size logical, bool rotated) {
    if (rotated)
        std::swap(mode.cx, mode.cy);
    // Only the widths are compared: 3840 pixels over 2560 units give 180. A missing width gives
    // scale 1.
    if (mode.cx <= 0 || logical.cx <= 0)
        return WaylandScale{};
    return WaylandScale{scaled(mode.cx, kUnit, logical.cx)};
}

std::int32_t WaylandScale::to_logical(std::int32_t pixels) const {
    const std::int32_t v = scaled(pixels, kUnit, v_);
    return pixels > 0 ? std::max(v, 1) : v;
}

std::int32_t WaylandScale::to_whole_logical(std::int32_t pixels) const {
    const std::int32_t nearest = to_logical(pixels);
    std::int32_t best = nearest;
    std::int64_t best_miss = -1;
    // At 180, 100 pixels round to 67 units, which make 100.5 pixels and are passed over; 66 make
    // 99 and 68 make 102, so 66 wins. With no whole candidate, as for 7 pixels at 150, the nearest
    // stays.
    for (const std::int32_t l : {nearest, nearest - 1, nearest + 1}) {
        const std::int64_t exact = std::int64_t{l} * v_;
        if (l < 1 || exact % kUnit != 0)
            continue;
        const std::int64_t miss = std::abs(exact / kUnit - pixels);
        if (best_miss < 0 || miss < best_miss) {
            best = l;
            best_miss = miss;
        }
    }
    return best;
}

std::int32_t WaylandScale::to_pixels(std::int32_t logical) const {
    const std::int32_t v = scaled(logical, v_, kUnit);
    return logical > 0 ? std::max(v, 1) : v;
}

std::int32_t WaylandScale::fixed_to_pixels(std::int32_t fixed) const {
    // Floor, so a pointer on the last logical unit stays on the last pixel.
    const std::int64_t p = std::int64_t{fixed} * v_;
    const std::int64_t den = std::int64_t{256} * kUnit;
    // Negative values round their magnitude up, so fixed -1 lands on pixel -1 and not on 0.
    return clamp32(p >= 0 ? p / den : -((-p + den - 1) / den));
}

Point WaylandGeometry::to_platform(const Rect& window, std::int32_t fixed_x, std::int32_t fixed_y) const {
    // The topmost row of the window: y 100 and height 50 give 149, which surface row 0 maps to.
    const std::int64_t top_row = std::int64_t{window.y} + window.cy - 1;
    return Point{clamp32(std::int64_t{window.x} + scale_.fixed_to_pixels(fixed_x)),
                 clamp32(top_row - scale_.fixed_to_pixels(fixed_y))};
}

Size WaylandGeometry::to_logical(Size pixels) const {
    return Size{scale_.to_logical(pixels.cx), scale_.to_logical(pixels.cy)};
}

Size WaylandGeometry::to_pixels(Size logical) const {
    return Size{scale_.to_pixels(logical.cx), scale_.to_pixels(logical.cy)};
}

Size WaylandGeometry::representable(Size pixels) const {
    return to_pixels(Size{scale_.to_whole_logical(pixels.cx), scale_.to_whole_logical(pixels.cy)});
}

PopupPlacement WaylandGeometry::popup_placement(const Rect& parent, const Rect& popup) const {
    const std::int64_t dx = std::int64_t{popup.x} - parent.x;
    const std::int64_t dy = std::int64_t{parent.top()} - popup.top();
    // xdg_positioner rejects a size of zero, so an empty popup asks for 1 by 1.
    const Size size = to_logical(Size{std::max(popup.cx, 1), std::max(popup.cy, 1)});
    return PopupPlacement{scale_.to_logical(clamp32(dx)), scale_.to_logical(clamp32(dy)), size.cx, size.cy};
}

Rect WaylandGeometry::popup_rect(const Rect& parent, const PopupPlacement& placed) const {
    // Rounding twice can shift an edge by a pixel: at 180, 100 pixels become 67 units, then 101
    // pixels. Placements are therefore compared in logical units, as apply_configure() does.
    const Size size = to_pixels(Size{placed.width, placed.height});
    const std::int64_t x = std::int64_t{parent.x} + scale_.to_pixels(placed.x);
    const std::int64_t top = std::int64_t{parent.top()} - scale_.to_pixels(placed.y);
    return Rect{clamp32(x), clamp32(top - size.cy), size.cx, size.cy};
}

std::uint32_t xdg_resize_edge(HostEdge edge) {
    // The values of xdg_toplevel.resize_edge.
    switch (edge) {
        case HostEdge::Top:
            return 1;
        case HostEdge::Bottom:
            return 2;
        case HostEdge::Left:
            return 4;
        case HostEdge::TopLeft:
            return 5;
        case HostEdge::BottomLeft:
            return 6;
        case HostEdge::Right:
            return 8;
        case HostEdge::TopRight:
            return 9;
        case HostEdge::BottomRight:
            return 10;
    }
    return 0;
}

}  // namespace vwm
