/*
 * Does the arithmetic of a sizing border without touching any window: a point becomes a part, a
 * part becomes a pointer shape or a set of moving edges, and those edges change a rectangle.
 * Coordinates grow rightwards and upwards, so the bottom edge has the lowest y. The part_moves_*
 * tests split a part into its edges and make_part joins edges into a part again; resizing and
 * keyboard sizing both rely on that split.
 */
#include "controls/frame/border_part.h"

#include <algorithm>

namespace vwm::controls {
namespace {

// Sizes stay within what WM_SIZE can carry in its 16-bit words.
constexpr std::int64_t kMaxExtent = 0x7FFF;

// Corners are tested before single edges, because a corner sets two flags and an edge test placed
// first would hide it.
FramePart make_part(bool left, bool right, bool bottom, bool top) {
    if (bottom && left)
        return FramePart::BottomLeft;
    if (bottom && right)
        return FramePart::BottomRight;
    if (top && left)
        return FramePart::TopLeft;
    if (top && right)
        return FramePart::TopRight;
    if (left)
        return FramePart::Left;
    if (right)
        return FramePart::Right;
    if (bottom)
        return FramePart::Bottom;
    if (top)
        return FramePart::Top;
    return FramePart::None;
}

}  // namespace

FramePart border_part_at(Size size, int border, int corner_zone, Point p) {
    if (border <= 0 || p.x < 0 || p.y < 0 || p.x >= size.cx || p.y >= size.cy)
        return FramePart::None;
    const bool on_left = p.x < border;
    const bool on_right = p.x >= size.cx - border;
    const bool on_bottom = p.y < border;
    const bool on_top = p.y >= size.cy - border;
    if (!on_left && !on_right && !on_bottom && !on_top)
        return FramePart::None;
    // The point is on the border by now; the wider corner zone only decides whether it counts as a
    // corner. With a border of 4 and a zone of 20 in a 200 by 100 frame, (2, 15) is BottomLeft and
    // (2, 50) is Left, while (10, 10) has already been answered with None.
    const bool near_left = p.x < corner_zone;
    const bool near_right = p.x >= size.cx - corner_zone;
    const bool near_bottom = p.y < corner_zone;
    const bool near_top = p.y >= size.cy - corner_zone;
    if (on_left || on_right) {
        // In a very small frame a point can be near both opposite edges; left and bottom then win,
        // so that make_part gets no contradictory pair.
        return make_part(on_left, on_right && !on_left, near_bottom, near_top && !near_bottom);
    }
    return make_part(near_left, near_right && !near_left, on_bottom, on_top && !on_bottom);
}

CursorShape cursor_for_part(FramePart part) {
    switch (part) {
        case FramePart::Left:
        case FramePart::Right:
            return CursorShape::SizeWE;
        case FramePart::Bottom:
        case FramePart::Top:
            return CursorShape::SizeNS;
        case FramePart::TopLeft:
        case FramePart::BottomRight:
            return CursorShape::SizeNWSE;
        case FramePart::TopRight:
        case FramePart::BottomLeft:
            return CursorShape::SizeNESW;
        case FramePart::None:
            break;
    }
    return CursorShape::Arrow;
}

bool part_moves_left(FramePart part) {
    return part == FramePart::Left || part == FramePart::BottomLeft || part == FramePart::TopLeft;
}
bool part_moves_right(FramePart part) {
    return part == FramePart::Right || part == FramePart::BottomRight || part == FramePart::TopRight;
}
bool part_moves_bottom(FramePart part) {
    return part == FramePart::Bottom || part == FramePart::BottomLeft || part == FramePart::BottomRight;
}
bool part_moves_top(FramePart part) {
    return part == FramePart::Top || part == FramePart::TopLeft || part == FramePart::TopRight;
}

Rect resized_rect(Rect start, FramePart part, Point delta, Size minimum) {
    // Keeping the minimum between 0 and kMaxExtent also keeps the lower bound of each clamp below
    // at or under its upper bound, which std::clamp requires.
    const std::int64_t min_cx = std::clamp<std::int64_t>(minimum.cx, 0, kMaxExtent);
    const std::int64_t min_cy = std::clamp<std::int64_t>(minimum.cy, 0, kMaxExtent);
    // The edges are kept in 64 bits, so that adding a size or a delta to a 32-bit position cannot
    // overflow.
    std::int64_t left = start.x;
    std::int64_t right = std::int64_t{start.x} + start.cx;
    std::int64_t bottom = start.y;
    std::int64_t top = std::int64_t{start.y} + start.cy;
    // The moving edge is limited against the fixed one. A frame at x 100, 200 wide with a minimum
    // of 50, whose left edge is dragged by 180, gets left = 250 instead of 280: the width stops at
    // 50 and the right edge stays at 300.
    if (part_moves_left(part))
        left = std::clamp(left + delta.x, right - kMaxExtent, right - min_cx);
    if (part_moves_right(part))
        right = std::clamp(right + delta.x, left + min_cx, left + kMaxExtent);
    if (part_moves_bottom(part))
        bottom = std::clamp(bottom + delta.y, top - kMaxExtent, top - min_cy);
    if (part_moves_top(part))
        top = std::clamp(top + delta.y, bottom + min_cy, bottom + kMaxExtent);
    return Rect{clamp_to_i32(left), clamp_to_i32(bottom), clamp_to_i32(right - left),
                clamp_to_i32(top - bottom)};
}

FramePart part_with_arrow(FramePart part, int dx, int dy) {
    bool left = part_moves_left(part);
    bool right = part_moves_right(part);
    bool bottom = part_moves_bottom(part);
    bool top = part_moves_top(part);
    // An arrow on an axis that already has a moving edge changes nothing: Left with dx = 1 stays
    // Left, while Left with dy = 1 becomes TopLeft.
    if (dx != 0 && !left && !right) {
        left = dx < 0;
        right = dx > 0;
    }
    if (dy != 0 && !bottom && !top) {
        bottom = dy < 0;
        top = dy > 0;
    }
    return make_part(left, right, bottom, top);
}

}  // namespace vwm::controls
