#include "drivers/letterbox.h"

#include <gtest/gtest.h>

namespace vwm {
namespace {

TEST(FittingScale, LargestWholeFactorThatFits) {
    struct Case {
        Size screen;
        Size area;
        int max;
        int expected;
    };
    const Case cases[] = {
        {{1024, 768}, {1920, 1050}, 8, 1},  // 2048 > 1920
        {{1024, 768}, {2048, 1536}, 8, 2},  // exactly twice
        {{1024, 768}, {2047, 1536}, 8, 1},
        {{640, 480}, {3840, 2100}, 8, 4},  // height decides: 480 * 5 > 2100
        {{64, 64}, {4000, 4000}, 8, 8},    // capped
        {{64, 64}, {4000, 4000}, 3, 3},
        {{1024, 768}, {800, 600}, 8, 1},  // never below 1
        {{16384, 16384}, {0, 0}, 8, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitting_scale(c.screen, c.area, c.max), c.expected)
            << c.screen.cx << "x" << c.screen.cy << " in " << c.area.cx << "x" << c.area.cy;
    }
}

TEST(Letterbox, CentresTheScaledScreen) {
    EXPECT_EQ(make_letterbox({640, 480}, 1, {640, 480}).offset, (Point{0, 0}));
    EXPECT_EQ(make_letterbox({640, 480}, 1, {800, 600}).offset, (Point{80, 60}));
    EXPECT_EQ(make_letterbox({640, 480}, 2, {1400, 1000}).offset, (Point{60, 20}));
    EXPECT_EQ(make_letterbox({640, 480}, 1, {641, 481}).offset, (Point{0, 0}));
    EXPECT_EQ(make_letterbox({640, 480}, 2, {1000, 900}).offset, (Point{-140, -30}));  // window too small
}

struct MapCase {
    Point host;
    std::optional<Point> screen;
};

TEST(Letterbox, HostToScreenAtScaleOneFlipsY) {
    const Letterbox box = make_letterbox({640, 480}, 1, {640, 480});
    const MapCase cases[] = {
        {{0, 0}, Point{0, 479}},      {{639, 479}, Point{639, 0}}, {{0, 479}, Point{0, 0}},
        {{100, 30}, Point{100, 449}}, {{640, 0}, std::nullopt},    {{0, 480}, std::nullopt},
        {{-1, 5}, std::nullopt},
    };
    for (const MapCase& c : cases) {
        EXPECT_EQ(box.to_screen(c.host), c.screen) << c.host.x << "," << c.host.y;
    }
}

TEST(Letterbox, HostToScreenAtScaleTwoWithBars) {
    // 320x200 at 2 in a 700x500 window: the screen covers x 30..669, y 50..449.
    const Letterbox box = make_letterbox({320, 200}, 2, {700, 500});
    ASSERT_EQ(box.offset, (Point{30, 50}));
    const MapCase cases[] = {
        {{30, 50}, Point{0, 199}},  // top-left host pixel: top-left of the screen
        {{31, 51}, Point{0, 199}},  // same screen pixel, second host pixel of it
        {{32, 52}, Point{1, 198}},   {{669, 449}, Point{319, 0}},  // bottom-right
        {{668, 448}, Point{319, 0}}, {{29, 100}, std::nullopt},    // left bar
        {{670, 100}, std::nullopt},                                // right bar
        {{100, 49}, std::nullopt},                                 // top bar
        {{100, 450}, std::nullopt},                                // bottom bar
        {{0, 0}, std::nullopt},
    };
    for (const MapCase& c : cases) {
        EXPECT_EQ(box.to_screen(c.host), c.screen) << c.host.x << "," << c.host.y;
    }
}

TEST(Letterbox, ClampedMappingPullsBarsToTheNearestEdge) {
    const Letterbox box = make_letterbox({320, 200}, 2, {700, 500});
    EXPECT_EQ(box.to_screen_clamped({0, 0}), (Point{0, 199}));
    EXPECT_EQ(box.to_screen_clamped({699, 499}), (Point{319, 0}));
    EXPECT_EQ(box.to_screen_clamped({-50, 300}), (Point{0, 74}));
    EXPECT_EQ(box.to_screen_clamped({29, 51}), (Point{0, 199}));  // -1 / 2 rounds down, into the bar
    EXPECT_EQ(box.to_screen_clamped({100, 100}), *box.to_screen({100, 100}));
}

TEST(Letterbox, ScreenRectToHostRect) {
    const Letterbox one = make_letterbox({640, 480}, 1, {640, 480});
    EXPECT_EQ(one.to_host(Rect{0, 0, 640, 480}), (HostRect{0, 0, 640, 480}));
    EXPECT_EQ(one.to_host(Rect{0, 0, 10, 5}), (HostRect{0, 475, 10, 5}));        // bottom-left corner
    EXPECT_EQ(one.to_host(Rect{630, 470, 10, 10}), (HostRect{630, 0, 10, 10}));  // top-right corner
    const Letterbox two = make_letterbox({320, 200}, 2, {700, 500});
    EXPECT_EQ(two.to_host(Rect{0, 0, 1, 1}), (HostRect{30, 448, 2, 2}));
    EXPECT_EQ(two.to_host(Rect{10, 20, 30, 40}), (HostRect{50, 330, 60, 80}));
}

TEST(Letterbox, DamageBecomesOnlyTheMatchingHostRects) {
    const Letterbox box = make_letterbox({320, 200}, 2, {700, 500});
    const std::vector<Rect> damage = {
        {10, 20, 30, 40},      // inside
        {-5, -5, 10, 10},      // partly off the screen: cut to 0..4
        {400, 10, 10, 10},     // wholly off the screen: dropped
        {0, 0, 0, 10},         // empty: dropped
        {310, 190, 100, 100},  // cut at the top-right corner
    };
    const std::vector<HostRect> expected = {
        {50, 330, 60, 80},
        {30, 440, 10, 10},
        {650, 50, 20, 20},
    };
    EXPECT_EQ(host_rects_for_damage(box, damage, {700, 500}), expected);
    EXPECT_TRUE(host_rects_for_damage(box, {}, {700, 500}).empty());
}

TEST(Letterbox, DamageIsCutToASmallWindow) {
    // 320x200 at 2 in a 600x300 window: 20 host pixels cut at the sides, 50 at top and bottom.
    const Letterbox box = make_letterbox({320, 200}, 2, {600, 300});
    ASSERT_EQ(box.offset, (Point{-20, -50}));
    EXPECT_EQ(host_rects_for_damage(box, {Rect{0, 0, 320, 200}}, {600, 300}),
              (std::vector<HostRect>{{0, 0, 600, 300}}));
    EXPECT_TRUE(host_rects_for_damage(box, {Rect{0, 0, 5, 5}}, {600, 300}).empty());  // under the cut
}

TEST(Letterbox, BarsSurroundTheScreen) {
    const Letterbox box = make_letterbox({320, 200}, 2, {700, 500});
    const std::vector<HostRect> expected = {
        {0, 0, 700, 50},
        {0, 450, 700, 50},
        {0, 50, 30, 400},
        {670, 50, 30, 400},
    };
    EXPECT_EQ(letterbox_bars(box, {700, 500}), expected);
    EXPECT_TRUE(letterbox_bars(make_letterbox({320, 200}, 2, {640, 400}), {640, 400}).empty());
    EXPECT_EQ(letterbox_bars(make_letterbox({320, 200}, 1, {321, 200}), {321, 200}),
              (std::vector<HostRect>{{320, 0, 1, 200}}));
}

}  // namespace
}  // namespace vwm
