/*
 * Implements set operations on pixel areas over pixman regions. Each Region owns one initialised
 * pixman region, and any code that replaces it must first release the old box storage and then
 * take over the new one exactly once. The binary operations go through combine, which builds the
 * result separately and installs it only on success. The Rect overloads convert to a Region and
 * use the same path, while translate has its own rebuild for coordinates that reach the int32
 * limits.
 */
#include "gfx/region.h"

#include <limits>
#include <utility>

namespace vwm::gfx {
namespace {

// The pixman box of a rectangle, with its far edges saturated; false when
// the rectangle covers nothing.
bool box_of(Rect r, pixman_box32_t& box) {
    if (r.empty())
        return false;
    box.x1 = r.left();
    box.y1 = r.bottom();
    box.x2 = r.right();
    box.y2 = r.top();
    // Saturation can flatten a rectangle that was not empty: with x at INT32_MAX and cx = 5, both
    // vertical edges end up at INT32_MAX.
    return box.x2 > box.x1 && box.y2 > box.y1;
}

Rect rect_of(const pixman_box32_t& b) {
    return Rect::from_edges(b.x1, b.y1, b.x2, b.y2);
}

// Expects uninitialised storage, since anything already held by out would not be freed. A single
// box lives in the extents and needs no allocation, hence the constant true.
bool init_from_rect(pixman_region32_t& out, Rect r) {
    pixman_box32_t box;
    if (!box_of(r, box)) {
        pixman_region32_init(&out);
        return true;
    }
    pixman_region32_init_with_extents(&out, &box);
    return true;
}

// Runs a pixman binary operation into a fresh region; on success the fresh
// region replaces `target`, on failure `target` is untouched.
template <typename Op>
bool combine(pixman_region32_t& target, const pixman_region32_t& other, Op op) {
    pixman_region32_t fresh;
    pixman_region32_init(&fresh);
    if (!op(&fresh, &target, &other)) {
        pixman_region32_fini(&fresh);
        return false;
    }
    // The old boxes must be released before the struct is overwritten, or they would leak. fresh
    // is not finalised afterwards because target now owns its storage.
    pixman_region32_fini(&target);
    target = fresh;  // pixman regions move by plain copy of the struct
    return true;
}

}  // namespace

Region::Region() {
    pixman_region32_init(&region_);
}

Region::Region(Rect r) {
    init_from_rect(region_, r);
}

Region::Region(const Region& other) {
    pixman_region32_init(&region_);
    if (!pixman_region32_copy(&region_, &other.region_)) {
        // Starting over as an empty region keeps the object usable after a failed copy.
        pixman_region32_fini(&region_);
        pixman_region32_init(&region_);
    }
}

Region::Region(Region&& other) noexcept {
    region_ = other.region_;
    // Both structs refer to the same box storage at this point; resetting the source prevents a
    // double free and leaves it as a valid empty region.
    pixman_region32_init(&other.region_);
}

Region& Region::operator=(const Region& other) {
    if (this != &other) {
        // The copy is completed before the current contents are released; the move then just
        // transfers ownership.
        Region copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Region& Region::operator=(Region&& other) noexcept {
    // Without this test, self-assignment would free the boxes and then go on using them.
    if (this != &other) {
        pixman_region32_fini(&region_);
        region_ = other.region_;
        pixman_region32_init(&other.region_);
    }
    return *this;
}

Region::~Region() {
    pixman_region32_fini(&region_);
}

// Takes ownership of fresh, so the caller must not finalise it afterwards.
void Region::adopt(pixman_region32_t& fresh) {
    pixman_region32_fini(&region_);
    region_ = fresh;
}

bool Region::unite(const Region& other) {
    return combine(region_, other.region_, pixman_region32_union);
}

bool Region::unite(Rect r) {
    if (r.empty())
        return true;
    return unite(Region(r));
}

bool Region::subtract(const Region& other) {
    return combine(region_, other.region_, pixman_region32_subtract);
}

bool Region::subtract(Rect r) {
    if (r.empty())
        return true;
    return subtract(Region(r));
}

bool Region::intersect(const Region& other) {
    return combine(region_, other.region_, pixman_region32_intersect);
}

bool Region::intersect(Rect r) {
    // There is no shortcut for an empty rectangle as in unite and subtract: intersecting with
    // nothing has to empty the region.
    return intersect(Region(r));
}

bool Region::translate(std::int32_t dx, std::int32_t dy) {
    if (empty() || (dx == 0 && dy == 0))
        return true;
    const pixman_box32_t* e = pixman_region32_extents(&region_);
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // The extents enclose all boxes, so testing them is enough. The sums are 64-bit: x2 =
    // 2147483000 with dx = 1000 gives 2147484000, which is past the limit and takes the slower
    // path.
    const bool fits = std::int64_t{e->x1} + dx >= lo && std::int64_t{e->x2} + dx <= hi &&
                      std::int64_t{e->y1} + dy >= lo && std::int64_t{e->y2} + dy <= hi;
    if (fits) {
        pixman_region32_translate(&region_, dx, dy);
        return true;
    }
    // Some box would leave the int32 range: move each box with saturation
    // (boxes squeezed to nothing at the range's end disappear) and rebuild.
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region_, &n);
    std::vector<pixman_box32_t> moved;
    moved.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Moving a box with x from 2147482000 to 2147483600 by 1000 leaves 2147483000 to
        // 2147483647. Had it started at 2147483000, both edges would saturate and the box would be
        // dropped.
        const pixman_box32_t b{sat_add(boxes[i].x1, dx), sat_add(boxes[i].y1, dy), sat_add(boxes[i].x2, dx),
                               sat_add(boxes[i].y2, dy)};
        if (b.x2 > b.x1 && b.y2 > b.y1)
            moved.push_back(b);
    }
    pixman_region32_t fresh;
    // Clipped boxes may no longer form the sorted, merged layout pixman relies on, so it is asked
    // to rebuild the region from them.
    if (!pixman_region32_init_rects(&fresh, moved.data(), static_cast<int>(moved.size()))) {
        pixman_region32_fini(&fresh);
        return false;
    }
    adopt(fresh);
    return true;
}

void Region::clear() {
    pixman_region32_fini(&region_);
    pixman_region32_init(&region_);
}

bool Region::empty() const {
    return !pixman_region32_not_empty(&region_);
}

Rect Region::bounds() const {
    if (empty())
        return Rect{};
    return rect_of(*pixman_region32_extents(&region_));
}

// pixman sorts boxes by rising y and then x; as y points up here, the lowest band comes first.
std::vector<Rect> Region::rects() const {
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region_, &n);
    std::vector<Rect> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back(rect_of(boxes[i]));
    return out;
}

std::size_t Region::rect_count() const {
    return static_cast<std::size_t>(pixman_region32_n_rects(&region_));
}

bool Region::contains(Point p) const {
    // Far edges are exclusive: a region made from Rect{0, 0, 10, 10} contains (9, 9) but not (10,
    // 10).
    return pixman_region32_contains_point(&region_, p.x, p.y, nullptr);
}

std::int64_t Region::area() const {
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region_, &n);
    std::int64_t total = 0;
    for (int i = 0; i < n; ++i) {
        // Boxes in a region do not overlap, so nothing is counted twice. Widening comes before the
        // subtraction because a width may exceed int32, as from -2000000000 to 2000000000.
        total += (std::int64_t{boxes[i].x2} - boxes[i].x1) * (std::int64_t{boxes[i].y2} - boxes[i].y1);
    }
    return total;
}

bool operator==(const Region& a, const Region& b) {
    // pixman leaves arbitrary extents on an empty result; all empties are equal.
    const bool ea = a.empty();
    const bool eb = b.empty();
    if (ea || eb)
        return ea == eb;
    return pixman_region32_equal(&a.region_, &b.region_);
}

}  // namespace vwm::gfx
