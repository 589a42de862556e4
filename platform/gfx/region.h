// A set of pixels made of rectangles, in the platform's coordinates. It wraps
// pixman's 32-bit region: pixman does not care that our y axis points up, a
// Rect{x, y, cx, cy} simply becomes the box (x, y) - (x + cx, y + cy).
//
// Allocation failures: every operation that can allocate returns false when
// pixman fails and then leaves the region exactly as it was before the call.
// A copy that cannot allocate yields an empty region.
//
// Extreme coordinates: rectangles are built with saturating arithmetic, so a
// rectangle reaching past the int32 range is cut at the range's end instead
// of wrapping. A box wider than INT32_MAX (possible only after uniting boxes
// at both ends of the range) is reported by bounds()/rects() with its width
// saturated to INT32_MAX.
#pragma once

#include <pixman.h>

#include <vector>

#include "base/geometry.h"

namespace vwm::gfx {

class Region {
  public:
    Region();
    explicit Region(Rect r);
    Region(const Region& other);
    Region(Region&& other) noexcept;
    Region& operator=(const Region& other);
    Region& operator=(Region&& other) noexcept;
    ~Region();

    bool unite(const Region& other);
    bool unite(Rect r);
    bool subtract(const Region& other);
    bool subtract(Rect r);
    bool intersect(const Region& other);
    bool intersect(Rect r);
    // Moves every rectangle; coordinates saturate at the int32 range.
    bool translate(std::int32_t dx, std::int32_t dy);
    void clear();

    bool empty() const;
    Rect bounds() const;
    std::vector<Rect> rects() const;
    std::size_t rect_count() const;
    bool contains(Point p) const;
    // Total number of pixels covered (64-bit: a region can be huge).
    std::int64_t area() const;

    friend bool operator==(const Region& a, const Region& b);

    // For code that hands the region to pixman directly.
    const pixman_region32_t* native() const { return &region_; }

  private:
    void adopt(pixman_region32_t& fresh);
    pixman_region32_t region_;
};

}  // namespace vwm::gfx
