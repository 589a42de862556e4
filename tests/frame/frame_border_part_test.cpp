// The geometry of sizing: which border part a point is on and what dragging
// that part does to the frame's rectangle at the limits.
#include <gtest/gtest.h>

#include "controls/frame/border_part.h"

namespace vwm::controls {
namespace {

TEST(FrameBorderPart, PointsOutsideOrInsideTheBorderAreNoPart) {
    const Size size{100, 80};
    for (const Point p :
         {Point{-1, 40}, Point{100, 40}, Point{50, -1}, Point{50, 80}, Point{4, 40}, Point{50, 75}}) {
        EXPECT_EQ(border_part_at(size, 4, 20, p), FramePart::None) << p.x << "," << p.y;
    }
    EXPECT_EQ(border_part_at(size, 0, 20, Point{0, 0}), FramePart::None) << "no border, no part";
}

TEST(FrameBorderPart, ASmallFrameStillHasOnePartPerPoint) {
    // Corner zones wider than half the frame: the lower-left corner wins over the others.
    const Size size{30, 30};
    EXPECT_EQ(border_part_at(size, 4, 20, Point{0, 15}), FramePart::BottomLeft);
    EXPECT_EQ(border_part_at(size, 4, 20, Point{29, 29}), FramePart::TopRight);
    EXPECT_EQ(border_part_at(size, 4, 20, Point{15, 29}), FramePart::TopLeft);
}

TEST(FrameBorderPart, ResizingSaturatesInsteadOfOverflowing) {
    const Rect start{0x7FFFFF00, 0, 100, 100};
    const Rect r = resized_rect(start, FramePart::Right, Point{0x7FFFFFFF, 0}, Size{10, 10});
    EXPECT_EQ(r.x, start.x);
    EXPECT_EQ(r.cx, 0x7FFF) << "sizes stay within what WM_SIZE carries";
    const Rect shrunk = resized_rect(Rect{0, 0, 5, 5}, FramePart::BottomLeft, Point{100, 100}, Size{20, 20});
    EXPECT_EQ(shrunk, (Rect{-15, -15, 20, 20})) << "a frame below the minimum grows to it, top right fixed";
    EXPECT_EQ(resized_rect(Rect{1, 2, 30, 40}, FramePart::None, Point{9, 9}, Size{}), (Rect{1, 2, 30, 40}));
}

}  // namespace
}  // namespace vwm::controls
