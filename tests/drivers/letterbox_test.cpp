/*
 * Checks the arithmetic that places a screen inside a host window: choosing the scale, centring,
 * mapping points and rectangles between the two, cutting damage to the window and listing the bars
 * around the screen. Screen y grows upwards from the bottom row while host y grows downwards, so
 * each mapping also flips y. The first tests use whole scales of 1 or more; the ShrunkLetterbox
 * tests use a fraction num/den below 1, where rounding decides the results. Each test builds its
 * own letterbox and shares no state with the others.
 */
#include "drivers/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace vwm {
namespace {

// The expected factor is the smaller of the two whole quotients, held between 1 and max. For
// 640x480 in 3840x2100 these are 6 and 4, so 4. An empty area still gives 1, so the result can be
// too large for the area.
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

// The offset is half of what the window has left over: (1400 - 640 * 2) / 2 = 60 and (1000 - 480 *
// 2) / 2 = 20. An odd spare pixel goes to the right or bottom, so 641x481 keeps offset 0,0. A
// window that is too small gives a negative offset, (1000 - 1280) / 2 = -140, which cuts both
// sides equally.
TEST(Letterbox, CentresTheScaledScreen) {
    EXPECT_EQ(make_letterbox({640, 480}, 1, {640, 480}).offset, (Point{0, 0}));
    EXPECT_EQ(make_letterbox({640, 480}, 1, {800, 600}).offset, (Point{80, 60}));
    EXPECT_EQ(make_letterbox({640, 480}, 2, {1400, 1000}).offset, (Point{60, 20}));
    EXPECT_EQ(make_letterbox({640, 480}, 1, {641, 481}).offset, (Point{0, 0}));
    EXPECT_EQ(make_letterbox({640, 480}, 2, {1000, 900}).offset, (Point{-140, -30}));  // window too small
}

// One host point and the screen pixel it shows; nullopt means that the point lies outside the
// shown screen.
struct MapCase {
    Point host;
    std::optional<Point> screen;
};

// With 480 rows the screen row is 479 - host y, so host row 30 is screen row 449. Column 640 and
// row 480 are one past the last pixel and already outside.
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
    // The mapping is x = (host x - 30) / 2 and y = 199 - (host y - 50) / 2. For 668,448 that is
    // 638 / 2 = 319 and 199 - 398 / 2 = 0. Each bar is probed one pixel beyond the screen's edge,
    // where an off-by-one would show first.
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

// Maps like to_screen, then limits each axis on its own, so a point outside on one axis keeps its
// exact position on the other: -50,300 gives column 0 but row 199 - 250 / 2 = 74. Inside the
// screen both functions have to agree.
TEST(Letterbox, ClampedMappingPullsBarsToTheNearestEdge) {
    const Letterbox box = make_letterbox({320, 200}, 2, {700, 500});
    EXPECT_EQ(box.to_screen_clamped({0, 0}), (Point{0, 199}));
    EXPECT_EQ(box.to_screen_clamped({699, 499}), (Point{319, 0}));
    EXPECT_EQ(box.to_screen_clamped({-50, 300}), (Point{0, 74}));
    EXPECT_EQ(box.to_screen_clamped({29, 51}), (Point{0, 199}));  // -1 / 2 rounds down, into the bar
    EXPECT_EQ(box.to_screen_clamped({100, 100}), *box.to_screen({100, 100}));
}

// A rectangle is anchored at its lowest row on the screen but at its top row on the host, so the
// host y comes from y + cy. For 10,20,30,40 at scale 2 that is 50 + (200 - 60) * 2 = 330. Using y
// alone would put the rectangle too low by its own height.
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
    // Three of the five rectangles survive, in the order they were given. The second is cut to
    // 0,0,5,5 before scaling, so its host top is 50 + (200 - 5) * 2 = 440; the last is cut to
    // 310,190,10,10 and lands at 30 + 620 = 650.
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
    // These five rows start at host y -50 + (200 - 5) * 2 = 340, below a window 300 high, so
    // nothing is left to draw.
    EXPECT_TRUE(host_rects_for_damage(box, {Rect{0, 0, 5, 5}}, {600, 300}).empty());  // under the cut
}

TEST(Letterbox, BarsSurroundTheScreen) {
    const Letterbox box = make_letterbox({320, 200}, 2, {700, 500});
    // Order counts in this comparison: top, bottom, left, right. The top and bottom bars take the
    // full window width and the side bars only the height of the screen, so no corner is covered
    // twice.
    const std::vector<HostRect> expected = {
        {0, 0, 700, 50},
        {0, 450, 700, 50},
        {0, 50, 30, 400},
        {670, 50, 30, 400},
    };
    EXPECT_EQ(letterbox_bars(box, {700, 500}), expected);
    EXPECT_TRUE(letterbox_bars(make_letterbox({320, 200}, 2, {640, 400}), {640, 400}).empty());
    // The single spare column leaves the offset at 0, so there is a right bar but no left one.
    EXPECT_EQ(letterbox_bars(make_letterbox({320, 200}, 1, {321, 200}), {321, 200}),
              (std::vector<HostRect>{{320, 0, 1, 200}}));
}

TEST(ShrunkLetterbox, KeepsTheAspectAndFitsTheWindow) {
    struct Case {
        Size screen;
        Size window;
        int num;
        int den;
        Size shown;
        Point offset;
    };
    // The fraction is the tighter of the two window-to-screen ratios, in lowest terms: 500 / 768 =
    // 125/192 beats 1000 / 1024. The shown size rounds up, 1024 * 125 / 192 = 666.7 to 667, so a
    // partly covered last column or row still gets a host pixel.
    const Case cases[] = {
        {{1024, 768}, {800, 600}, 25, 32, {800, 600}, {0, 0}},       // the same aspect: fills the window
        {{1024, 768}, {800, 700}, 25, 32, {800, 600}, {0, 50}},      // width decides, bars above and below
        {{1024, 768}, {1000, 500}, 125, 192, {667, 500}, {166, 0}},  // height decides
        {{3840, 2160}, {1920, 1080}, 1, 2, {1920, 1080}, {0, 0}},
        {{7, 5}, {3, 5}, 3, 7, {3, 3}, {0, 1}},                // the last host row shows part of a screen row
        {{640, 480}, {800, 600}, 1, 1, {640, 480}, {80, 60}},  // it fits: never enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy) + " in " +
                     std::to_string(c.window.cx) + "x" + std::to_string(c.window.cy));
        const Letterbox box = shrunk_letterbox(c.screen, c.window);
        EXPECT_EQ(box.num, c.num);
        EXPECT_EQ(box.den, c.den);
        EXPECT_EQ(box.shown(), c.shown);
        EXPECT_EQ(box.offset, c.offset);
        EXPECT_EQ(box.shrunk(), c.num < c.den);
        // No whole factor describes a shrunk screen, so scale() is 0 there; code that multiplies
        // or divides by it has to ask shrunk() first.
        EXPECT_EQ(box.scale(), c.num < c.den ? 0 : 1);
    }
}

TEST(ShrunkLetterbox, FittingLetterboxShrinksOnlyWhenOneDoesNotFit) {
    EXPECT_EQ(fitting_letterbox({1024, 768}, {800, 600}, 8).den, 32);
    EXPECT_EQ(fitting_letterbox({1024, 768}, {1024, 768}, 8).scale(), 1);
    EXPECT_EQ(fitting_letterbox({320, 200}, {700, 500}, 8).scale(), 2);
    // One missing host column is enough to leave scale 1 for a fraction.
    EXPECT_TRUE(fitting_letterbox({1024, 768}, {1023, 768}, 8).shrunk());
}

TEST(ShrunkLetterbox, HostPixelsMapBackToTheScreenPixelsTheyShow) {
    // 1024x768 shown at 25/32 in 800x700: the screen covers host y 50..649.
    const Letterbox box = shrunk_letterbox({1024, 768}, {800, 700});
    // Positions round down before y is flipped. Host row 649 is 599 rows below the screen's top,
    // 599 * 32 / 25 = 766.7, so it maps to 767 - 766 = 1.
    const MapCase cases[] = {
        {{0, 50}, Point{0, 767}},       // top-left
        {{799, 649}, Point{1022, 1}},   // bottom-right: 799 * 32 / 25 = 1022.7
        {{400, 350}, Point{512, 383}},  // the middle
        {{25, 75}, Point{32, 735}},     // 25 host pixels are exactly 32 screen pixels
        {{0, 49}, std::nullopt},        // top bar
        {{0, 650}, std::nullopt},       // bottom bar
        {{800, 100}, std::nullopt},    {{-1, 100}, std::nullopt},
    };
    for (const MapCase& c : cases) {
        EXPECT_EQ(box.to_screen(c.host), c.screen) << c.host.x << "," << c.host.y;
    }
    EXPECT_EQ(box.to_screen_clamped({0, 0}), (Point{0, 767}));
    // Column 799 is inside and maps to 1022 as usual; only the row, which lies in the bottom bar,
    // is pulled to 0.
    EXPECT_EQ(box.to_screen_clamped({799, 699}), (Point{1022, 0}));
    EXPECT_EQ(box.to_screen_clamped({400, 350}), *box.to_screen({400, 350}));
}

TEST(ShrunkLetterbox, DamageCoversEveryHostPixelShowingPartOfIt) {
    const Letterbox box = shrunk_letterbox({1024, 768}, {800, 600});  // 25/32
    struct Case {
        Rect screen;
        HostRect host;
    };
    // Start edges round down and end edges round up, so a host pixel that shows any part of the
    // damage is redrawn. Screen row 0 spans host rows 767 * 25 / 32 = 599.2 to 600, which gives
    // row 599 alone. Rounding to the nearest pixel could leave stale colour at the edges.
    const Case cases[] = {
        {{0, 0, 1024, 768}, {0, 0, 800, 600}},
        {{0, 767, 1, 1}, {0, 0, 1, 1}},        // the top-left screen pixel
        {{32, 736, 32, 32}, {25, 0, 25, 25}},  // whole host pixels
        {{33, 0, 1, 1}, {25, 599, 2, 1}},      // 33 * 25 / 32 = 25.8 .. 26.6: two host columns
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_rects_for_damage(box, {c.screen}, {800, 600}), (std::vector<HostRect>{c.host}))
            << c.screen.x << "," << c.screen.y << " " << c.screen.cx << "x" << c.screen.cy;
    }
    EXPECT_EQ(letterbox_bars(shrunk_letterbox({1024, 768}, {800, 700}), {800, 700}),
              (std::vector<HostRect>{{0, 0, 800, 50}, {0, 650, 800, 50}}));
}

}  // namespace
}  // namespace vwm
