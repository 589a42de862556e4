/*
 * Checks sets of pixels built from rectangles: combining them, splitting them into parts, copying,
 * moving and shifting them. Small cases are worked out by hand through areas, bounds and single
 * points, and the union is also counted pixel by pixel. The later tests go to the ends of the
 * int32 range, where an edge must stop at the limit instead of wrapping. Rectangles are half-open
 * throughout: the right and top edges are the first coordinates outside.
 */
#include "gfx/region.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/case_name.h"

namespace vwm::gfx {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Counts the points of a small window that the region contains, so results
// can be checked against a plain per-pixel model.
std::int64_t count_points(const Region& r, Rect window) {
    std::int64_t n = 0;
    // One lookup is made per point, so the window has to stay small; its right column and top row
    // are excluded.
    for (std::int32_t y = window.y; y < window.top(); ++y) {
        for (std::int32_t x = window.x; x < window.right(); ++x)
            n += r.contains(Point{x, y});
    }
    return n;
}

TEST(Region, RectMapsToItsPixels) {
    // The rectangle covers x 2 to 5 and y 3 to 7, so the points below sit on either side of its
    // edges.
    const Region r(Rect{2, 3, 4, 5});
    EXPECT_FALSE(r.empty());
    EXPECT_EQ(r.bounds(), (Rect{2, 3, 4, 5}));
    EXPECT_TRUE(r.contains(Point{2, 3}));
    EXPECT_TRUE(r.contains(Point{5, 7}));
    EXPECT_FALSE(r.contains(Point{6, 7}));
    EXPECT_FALSE(r.contains(Point{5, 8}));
    EXPECT_FALSE(r.contains(Point{1, 3}));
    EXPECT_EQ(r.area(), 20);
}

TEST(Region, EmptyAndDegenerateRectsGiveEmptyRegions) {
    for (const Rect& rect :
         {Rect{}, Rect{5, 5, 0, 3}, Rect{5, 5, 3, 0}, Rect{5, 5, -3, 4}, Rect{0, 0, 4, kMin}}) {
        const Region r(rect);
        EXPECT_TRUE(r.empty()) << rect.x << "," << rect.y << " " << rect.cx << "x" << rect.cy;
        // An empty region forgets where its rectangle was: the bounds are all zero, not at (5, 5).
        EXPECT_EQ(r.bounds(), Rect{});
        EXPECT_TRUE(r.rects().empty());
    }
}

TEST(Region, AlgebraMatchesPerPixelModel) {
    const Rect a{0, 0, 10, 10};
    const Rect b{5, 5, 10, 10};
    // The window reaches from -2 to 17, beyond the union's 0 to 14, so stray pixels around it
    // would be counted too.
    const Rect window{-2, -2, 20, 20};

    Region u(a);
    u.unite(b);
    // The squares share x and y 5 to 9, and those 25 pixels must count once.
    EXPECT_EQ(count_points(u, window), 100 + 100 - 25);
    EXPECT_EQ(u.area(), 175);
    EXPECT_EQ(u.bounds(), (Rect{0, 0, 15, 15}));

    Region s(a);
    s.subtract(b);
    EXPECT_EQ(s.area(), 75);
    EXPECT_TRUE(s.contains(Point{4, 9}));
    EXPECT_FALSE(s.contains(Point{5, 5}));

    Region i(a);
    i.intersect(b);
    EXPECT_EQ(i, Region(Rect{5, 5, 5, 5}));

    Region disjoint(a);
    disjoint.intersect(Rect{20, 20, 3, 3});
    EXPECT_TRUE(disjoint.empty());
    EXPECT_EQ(disjoint, Region());  // empty results compare equal whatever pixman leaves inside
}

TEST(Region, RectsAreDisjointAndCoverTheRegion) {
    Region r(Rect{0, 0, 8, 8});
    r.subtract(Rect{2, 2, 4, 4});
    // The area sum alone could hide a gap behind an overlap. Together with the pairwise check it
    // shows that the 48 pixels are covered exactly once.
    std::int64_t total = 0;
    const auto parts = r.rects();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        total += std::int64_t{parts[i].cx} * parts[i].cy;
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_TRUE(parts[i].intersect(parts[j]).empty());
    }
    EXPECT_EQ(total, 64 - 16);
    EXPECT_EQ(r.rect_count(), parts.size());
}

TEST(Region, CopiesAreIndependentAndMovesLeaveEmpty) {
    Region a(Rect{0, 0, 4, 4});
    Region b = a;
    b.unite(Rect{10, 10, 2, 2});
    EXPECT_EQ(a.area(), 16);
    EXPECT_EQ(b.area(), 20);
    Region c = std::move(b);
    EXPECT_EQ(c.area(), 20);
    EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move): moved-from state is documented
    a = c;
    EXPECT_EQ(a, c);
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(c.area(), 20);
}

TEST(Region, TranslateMovesEveryRect) {
    Region r(Rect{0, 0, 2, 2});
    r.unite(Rect{10, 0, 2, 2});
    r.translate(-5, 7);
    Region expected(Rect{-5, 7, 2, 2});
    expected.unite(Rect{5, 7, 2, 2});
    EXPECT_EQ(r, expected);
}

// Rectangles near the ends of the int32 range must neither wrap around nor
// trip the sanitizers.
struct ExtremeCase {
    const char* name;
    Rect rect;
    Point inside;
    Point outside;
};

class RegionExtremes : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(RegionExtremes, SaturatesInsteadOfWrapping) {
    const ExtremeCase& c = GetParam();
    const Region r(c.rect);
    ASSERT_FALSE(r.empty());
    EXPECT_TRUE(r.contains(c.inside));
    EXPECT_FALSE(r.contains(c.outside));
    // A right or top edge that wrapped would fall below the left or bottom one, so a size of at
    // least 1 shows that it was clamped.
    const Rect b = r.bounds();
    EXPECT_GE(b.cx, 1);
    EXPECT_GE(b.cy, 1);
}

// The first two cases overflow and must end at the limit, making kMax - 1 the last coordinate
// inside. The from_min edges come to kMin + kMax = -1, so (0, 0) is outside without any clamping.
INSTANTIATE_TEST_SUITE_P(
    Region, RegionExtremes,
    ::testing::Values(
        ExtremeCase{"past_max_x", Rect{kMax - 10, 0, 100, 5}, Point{kMax - 1, 2}, Point{kMax - 11, 2}},
        ExtremeCase{"past_max_y", Rect{0, kMax - 3, 5, kMax}, Point{2, kMax - 1}, Point{2, 0}},
        ExtremeCase{"from_min", Rect{kMin, kMin, kMax, kMax}, Point{kMin, kMin}, Point{0, 0}},
        ExtremeCase{"whole_positive", Rect{0, 0, kMax, kMax}, Point{kMax - 1, kMax - 1}, Point{-1, 0}}),
    test::CaseNamed{});

TEST(Region, TranslateSaturatesAtTheRangeEnds) {
    Region r(Rect{kMax - 20, 0, 10, 10});
    // Both edges clamp to kMax, which leaves no width. The call still returns true, so collapsing
    // is not reported as a failure.
    ASSERT_TRUE(r.translate(kMax, 0));  // would wrap far into the negatives without saturation
    EXPECT_TRUE(r.empty()) << "a box pushed past the end collapses onto it and vanishes";

    // The left edge moves to kMax - 10 while the right one is already at kMax and stays, so the
    // width shrinks from 20 to 10.
    Region s(Rect{kMax - 20, 0, 20, 10});
    ASSERT_TRUE(s.translate(10, 0));
    EXPECT_EQ(s.bounds(), (Rect{kMax - 10, 0, 10, 10}));

    // The left edge would land at kMin - 5 and stops at kMin; the right one moves from kMin + 15
    // to kMin + 5, leaving a width of 5.
    Region t(Rect{kMin + 5, 0, 10, 10});
    ASSERT_TRUE(t.translate(-10, 0));
    EXPECT_EQ(t.bounds(), (Rect{kMin, 0, 5, 10}));
    EXPECT_TRUE(t.contains(Point{kMin, 0}));
}

TEST(Region, BoundsOfARegionWiderThanInt32SaturateTheWidth) {
    // The span from kMin to kMax is 2^32 - 1 pixels, too wide for an int32. The area is
    // unaffected, because it counts only the two covered strips of 10.
    Region r(Rect{kMin, 0, 10, 1});
    r.unite(Rect{kMax - 10, 0, 10, 1});
    EXPECT_EQ(r.bounds().x, kMin);
    EXPECT_EQ(r.bounds().cx, kMax);
    EXPECT_EQ(r.area(), 20);
}

}  // namespace
}  // namespace vwm::gfx
