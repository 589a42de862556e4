// Points, sizes and rectangles in the platform's coordinates: origin at the
// lower left, y upward. A Rect covers x..x+cx-1 and y..y+cy-1.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/saturating.h"

namespace vwm {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// The position is the lower left corner. Extents may be zero or negative, and such a rectangle is
// empty and contains no point.
struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;

    // Takes exclusive right and top edges: 2, 1, 10, 5 gives cx 8 and cy 4. Edges in reverse order
    // are not swapped.
    static Rect from_edges(std::int32_t left, std::int32_t bottom, std::int32_t right, std::int32_t top) {
        return Rect{left, bottom, sat_sub(right, left), sat_sub(top, bottom)};
    }
    std::int32_t left() const { return x; }
    std::int32_t bottom() const { return y; }
    std::int32_t right() const { return sat_add(x, cx); }  // exclusive
    std::int32_t top() const { return sat_add(y, cy); }    // exclusive
    bool empty() const { return cx <= 0 || cy <= 0; }
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < top(); }
    Rect translated(std::int32_t dx, std::int32_t dy) const {
        return Rect{sat_add(x, dx), sat_add(y, dy), cx, cy};
    }
    // Extents stop at zero: a 10 by 4 rectangle inset by 3 becomes 4 by 0. A negative d enlarges
    // the rectangle.
    Rect inset(std::int32_t d) const {
        return Rect{sat_add(x, d), sat_add(y, d), std::max(0, sat_sub(cx, sat_add(d, d))),
                    std::max(0, sat_sub(cy, sat_add(d, d)))};
    }
    Rect intersect(const Rect& o) const {
        const std::int32_t l = std::max(left(), o.left());
        const std::int32_t b = std::max(bottom(), o.bottom());
        const std::int32_t r = std::min(right(), o.right());
        const std::int32_t t = std::min(top(), o.top());
        // Rectangles that only touch share no area, as the edges are exclusive. They give the
        // all-zero Rect, so the position is lost too.
        if (r <= l || t <= b)
            return Rect{};
        return from_edges(l, b, r, t);
    }
    Point origin() const { return Point{x, y}; }
    Size size() const { return Size{cx, cy}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vwm
