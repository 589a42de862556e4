/*
 * Checks that the painter turns window coordinates into screen pixels, stays inside its clip and
 * records what it changes as damage. A parameterised test runs one drawing operation per case over
 * a patterned screen, then compares every pixel with a snapshot taken before. The single tests
 * after it pin down exact results: which pixels a fill, line, edge, frame or focus rectangle
 * lights, and what overlapping and clipped copies leave behind. Clip and damage are in screen
 * coordinates, while the rectangles and points given to the painter are relative to its origin.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "gfx/framebuffer.h"
#include "gfx/painter.h"
#include "gfx/text_layout.h"
#include "support/case_name.h"
#include "test_font.h"

namespace vwm::gfx {
namespace {

using testing::test_font;

constexpr Size kScreen{48, 40};
constexpr Color kBackground = 0x204060;

// A clip of two disjoint rectangles; the window sits at (6, 4) on screen.
Region two_rect_clip() {
    // In screen pixels the parts span x 8 to 21, y 6 to 17 and x 26 to 37, y 20 to 33. The gap
    // between them catches an operation that clips only to the bounding box.
    Region clip(Rect{8, 6, 14, 12});
    clip.unite(Rect{26, 20, 12, 14});
    return clip;
}
// Not zero, so that mixing up window and screen coordinates moves the drawing and shows.
constexpr Point kOrigin{6, 4};

// The width is widened before multiplying, so the pixel count is worked out as std::size_t and not
// as int.
IconImage solid_icon(int w, int h, Color c) {
    return IconImage{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, c),
                     std::vector<IconPixelKind>(static_cast<std::size_t>(w) * h, IconPixelKind::Opaque)};
}

// The name labels the case in the test output. The function receives a painter that is already set
// up with the clip, the origin and a font.
struct ClipCase {
    const char* name;
    std::function<void(Painter&)> draw;
};

class PainterClip : public ::testing::TestWithParam<ClipCase> {};

// Each operation is drawn far too big for the clip: nothing may change
// outside it, something must change inside, and every change is damaged.
TEST_P(PainterClip, NeverTouchesPixelsOutsideTheClip) {
    Framebuffer fb(kScreen, kBackground);
    // A pattern so that copies and inversions visibly change pixels.
    for (std::int32_t y = 0; y < kScreen.cy; ++y) {
        // The added value is at most 0x3F, and 0x60 + 0x3F = 0x9F, so only the blue byte varies
        // and nothing carries into green.
        for (std::int32_t x = 0; x < kScreen.cx; ++x)
            fb.set_pixel(x, y, kBackground + ((x * 7 + y * 3) & 0x3F));
    }
    const Image before = fb.snapshot();
    // Setting up the pattern recorded damage of its own. Without emptying it here, the damage
    // checks below would see the whole screen.
    fb.take_damage();
    const Region clip = two_rect_clip();
    Painter p(fb, clip, kOrigin, test_font());
    GetParam().draw(p);

    int changed_inside = 0;
    for (std::int32_t y = 0; y < kScreen.cy; ++y) {
        for (std::int32_t x = 0; x < kScreen.cx; ++x) {
            // The snapshot counts rows from the top, so y is flipped: y = 0 is row 39 of the 40.
            // Pixels drawn in their old colour count as unchanged.
            if (fb.pixel(x, y) == before.at(x, kScreen.cy - 1 - y))
                continue;
            // ASSERT ends the test at the first stray pixel instead of reporting hundreds.
            ASSERT_TRUE(clip.contains(Point{x, y}))
                << "pixel " << x << "," << y << " outside the clip changed";
            ASSERT_TRUE(fb.damage().contains(Point{x, y}))
                << "pixel " << x << "," << y << " changed undamaged";
            ++changed_inside;
        }
    }
    // Guards against a case that passes only because it missed the clip or did nothing.
    EXPECT_GT(changed_inside, 0) << "the operation drew nothing at all";
    // The loop showed that each change is damaged; this shows the other direction, that damage
    // never extends past the clip, even where no pixel changed.
    Region outside = fb.damage();
    outside.subtract(clip);
    EXPECT_TRUE(outside.empty()) << "damage reaches outside the clip";
}

INSTANTIATE_TEST_SUITE_P(
    Painter, PainterClip,
    ::testing::Values(ClipCase{"fill",
                               [](Painter& p) {
                                   p.fill_rect(Rect{-100, -100, 400, 400}, 0xFF0000);
                               }},
                      ClipCase{"invert",
                               [](Painter& p) {
                                   p.invert_rect(Rect{-100, -100, 400, 400});
                               }},
                      ClipCase{"hline", [](Painter& p) { p.hline(-1000, 1000, 10, 0xFF0000); }},
                      ClipCase{"vline",
                               [](Painter& p) {
                                   // Window x = 25 is screen x = 31, inside the second clip
                                   // rectangle. The distance between the ends does not fit in 32
                                   // bits, nor does the upper end once the origin is added.
                                   p.vline(25, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max(), 0xFF0000);
                               }},
                      ClipCase{"line",
                               [](Painter& p) {
                                   p.line(Point{-50, -40}, Point{90, 70}, 0xFF0000);
                               }},
                      ClipCase{"huge_line",
                               [](Painter& p) {
                                   // Both differences, about 4.29 and 4 billion, overflow 32 bits,
                                   // so the line has to be worked out with wider numbers and still
                                   // cross the clip at the right place.
                                   p.line(Point{std::numeric_limits<std::int32_t>::min(), -2000000000},
                                          Point{std::numeric_limits<std::int32_t>::max(), 2000000000},
                                          0xFF0000);
                               }},
                      ClipCase{"frame",
                               [](Painter& p) {
                                   // On screen this frame runs from x 10 to 39 and y 8 to 32, so
                                   // its sides cross in and out of both clip rectangles.
                                   p.frame_rect(Rect{4, 4, 30, 25}, 0xFF0000, 3);
                               }},
                      ClipCase{"edge",
                               [](Painter& p) {
                                   p.draw_3d_edge(Rect{4, 4, 30, 25}, 0xFFFFFF, 0x000000, 2);
                               }},
                      ClipCase{"focus",
                               [](Painter& p) {
                                   p.draw_focus_rect(Rect{3, 3, 28, 24});
                               }},
                      ClipCase{"text",
                               [](Painter& p) {
                                   // The text begins at screen x = 2, left of the clip, so glyphs
                                   // are cut at the clip's edges and across the gap.
                                   p.draw_text(Point{-4, 8}, "Wide WWWWWWW text MMMM", 0xFFFFFF, false);
                               }},
                      ClipCase{"text_in_rect",
                               [](Painter& p) {
                                   p.draw_text_in_rect(Rect{-10, 0, 80, 40}, "MMMMMMMMMMMMMM", 0xFFFFFF,
                                                       kTextCenter | kTextVCenter);
                               }},
                      ClipCase{"icon",
                               [](Painter& p) {
                                   // Enlarged from 4 to 60 pixels a side, the icon covers the clip
                                   // and runs past the screen.
                                   p.draw_icon(solid_icon(4, 4, 0x00FF00), Rect{-5, -5, 60, 60});
                               }},
                      ClipCase{"question_icon",
                               [](Painter& p) {
                                   p.draw_question_icon(Rect{-4, -4, 50, 50});
                               }},
                      ClipCase{"copy_rect",
                               [](Painter& p) {
                                   // Moves the picture 3 right and 2 up. The pattern then differs
                                   // by 3 * 7 + 2 * 3 = 27 modulo 64, which is never zero, so a
                                   // copied pattern pixel always shows as a change.
                                   p.copy_rect(Rect{0, 0, 40, 36}, Point{3, 2});
                               }}),
    test::CaseNamed{});

TEST(Painter, FillWithTwoDisjointClipRectsFillsExactlyTheClip) {
    Framebuffer fb(kScreen, kBackground);
    fb.take_damage();
    const Region clip = two_rect_clip();
    Painter p(fb, clip, kOrigin, nullptr);
    p.fill_rect(Rect{-100, -100, 400, 400}, 0x00FF00);
    for (std::int32_t y = 0; y < kScreen.cy; ++y) {
        for (std::int32_t x = 0; x < kScreen.cx; ++x) {
            EXPECT_EQ(fb.pixel(x, y), clip.contains(Point{x, y}) ? 0x00FF00u : kBackground) << x << "," << y;
        }
    }
    // Equality, not just containment: the damage must keep both rectangles and not merge them into
    // one box.
    EXPECT_EQ(fb.damage(), clip);
}

TEST(Painter, DrawsInWindowCoordinatesAndDamagesExactlyTheFill) {
    Framebuffer fb(Size{20, 20});
    fb.take_damage();
    Painter p(fb, Region(fb.bounds()), Point{5, 6}, nullptr);
    // With the origin at (5, 6) this covers x 5 to 6 and y 6 to 8. The checks take two opposite
    // corners, then the first pixel to the left and the first above.
    p.fill_rect(Rect{0, 0, 2, 3}, 0xFFFFFF);
    EXPECT_EQ(fb.pixel(5, 6), 0xFFFFFFu);
    EXPECT_EQ(fb.pixel(6, 8), 0xFFFFFFu);
    EXPECT_EQ(fb.pixel(4, 6), 0u);
    EXPECT_EQ(fb.pixel(5, 9), 0u);
    EXPECT_EQ(fb.damage(), Region(Rect{5, 6, 2, 3}));
}

TEST(Painter, LinesIncludeBothEndsWithOnePixelPerMajorStep) {
    Framebuffer fb(Size{20, 20});
    Painter p(fb, Region(fb.bounds()), Point{0, 0}, nullptr);
    // The line goes 10 across and 4 up, so x is the major direction: one pixel in each of the
    // columns 2 to 12, rising 0.4 a step on average.
    p.line(Point{2, 3}, Point{12, 7}, 0xFFFFFF);
    std::int32_t previous = 3;
    for (std::int32_t x = 0; x < 20; ++x) {
        int lit = 0;
        std::int32_t at = -1;
        for (std::int32_t y = 0; y < 20; ++y) {
            if (fb.pixel(x, y)) {
                ++lit;
                at = y;
            }
        }
        if (x < 2 || x > 12) {
            EXPECT_EQ(lit, 0) << "column " << x;
            continue;
        }
        ASSERT_EQ(lit, 1) << "column " << x;
        // Staying level or climbing by one keeps the line connected, and it may never go down.
        EXPECT_TRUE(at == previous || at == previous + 1) << "column " << x << " jumps";
        previous = at;
    }
    EXPECT_TRUE(fb.pixel(2, 3));
    EXPECT_TRUE(fb.pixel(12, 7));
    // Drawn backwards it lights the same pixels.
    Framebuffer back(Size{20, 20});
    Painter q(back, Region(back.bounds()), Point{0, 0}, nullptr);
    q.line(Point{12, 7}, Point{2, 3}, 0xFFFFFF);
    int same = 0;
    for (std::int32_t y = 0; y < 20; ++y) {
        for (std::int32_t x = 0; x < 20; ++x)
            same += (fb.pixel(x, y) == back.pixel(x, y));
    }
    // One pixel that moves to another row counts as two mismatches, the place it left and the
    // place it went to, hence 400 - 2.
    EXPECT_GE(same, 400 - 2) << "at most the one tie-broken pixel may differ";
}

TEST(Painter, HugeHorizontalLineFillsItsVisibleRow) {
    Framebuffer fb(Size{16, 4});
    Painter p(fb, Region(fb.bounds()), Point{0, 0}, nullptr);
    // The length exceeds the 32-bit range, yet all 16 visible pixels must be lit and the row below
    // must stay dark.
    p.line(Point{std::numeric_limits<std::int32_t>::min(), 2},
           Point{std::numeric_limits<std::int32_t>::max(), 2}, 0xFFFFFF);
    for (std::int32_t x = 0; x < 16; ++x) {
        EXPECT_EQ(fb.pixel(x, 2), 0xFFFFFFu);
        EXPECT_EQ(fb.pixel(x, 1), 0u);
    }
}

struct PixelExpectation {
    Point at;
    Color color;
};

TEST(Painter, FrameAndRaisedEdgeColourTheRightSides) {
    constexpr Color kLight = 0xEEEEEE, kDark = 0x111111, kFill = 0x777777;
    Framebuffer fb(Size{12, 10}, kFill);
    Painter p(fb, Region(fb.bounds()), Point{0, 0}, nullptr);
    // The rectangle spans x 1 to 10 and y 1 to 8, and y points up, so the top side is y = 8. Width
    // 2 adds a second ring, x 2 to 9 and y 2 to 7, coloured by the same rule.
    p.draw_3d_edge(Rect{1, 1, 10, 8}, kLight, kDark, 2);
    const PixelExpectation edge[] = {
        {{1, 8}, kLight},  // top-left corner
        {{5, 8}, kLight},  // top side
        {{2, 7}, kLight},  // second ring, top-left
        {{1, 4}, kLight},  // left side
        {{10, 4}, kDark},  // right side
        {{5, 1}, kDark},   // bottom side
        {{10, 1}, kDark},  // bottom-right corner
        {{9, 2}, kDark},   // second ring, bottom-right
        {{10, 8}, kDark},  // top-right corner belongs to the right side
        {{5, 4}, kFill},   // inside stays
        {{0, 0}, kFill},   // outside stays
        {{11, 9}, kFill},
    };
    for (const auto& e : edge)
        EXPECT_EQ(fb.pixel(e.at.x, e.at.y), e.color) << e.at.x << "," << e.at.y;

    Framebuffer frame(Size{10, 10}, kFill);
    Painter f(frame, Region(frame.bounds()), Point{0, 0}, nullptr);
    f.frame_rect(Rect{0, 0, 10, 10}, kDark, 2);
    // The frame is two pixels thick and grows inwards: columns and rows 0, 1, 8 and 9 are dark,
    // while (2, 2) and (7, 7) are the first untouched corners.
    const PixelExpectation framed[] = {{{0, 0}, kDark}, {{1, 5}, kDark}, {{8, 5}, kDark}, {{5, 9}, kDark},
                                       {{5, 8}, kDark}, {{2, 2}, kFill}, {{7, 7}, kFill}, {{5, 5}, kFill}};
    for (const auto& e : framed)
        EXPECT_EQ(frame.pixel(e.at.x, e.at.y), e.color) << e.at.x << "," << e.at.y;
}

TEST(Painter, FocusRectIsDottedAndDrawingItTwiceRemovesIt) {
    Framebuffer fb(Size{10, 8}, 0x808080);
    const Image before = fb.snapshot();
    Painter p(fb, Region(fb.bounds()), Point{0, 0}, nullptr);
    const Rect r{1, 1, 8, 6};
    p.draw_focus_rect(r);
    int inverted_count = 0;
    for (std::int32_t x = r.x; x < r.right(); ++x) {
        const bool a = fb.pixel(x, r.y) != 0x808080u;
        const bool b = fb.pixel(x + 1, r.y) != 0x808080u;
        // The last column has no neighbour on the rectangle, so it is counted but not compared.
        if (x + 1 < r.right()) {
            EXPECT_NE(a, b) << "bottom side not dotted at " << x;
        }
        inverted_count += a;
    }
    // Eight columns with every second one inverted.
    EXPECT_EQ(inverted_count, 4);
    EXPECT_EQ(fb.pixel(4, 4), 0x808080u) << "the inside is untouched";
    // The dots are made by inverting pixels, so the same call again inverts them back and no saved
    // background is needed.
    p.draw_focus_rect(r);
    EXPECT_EQ(fb.snapshot(), before);
}

TEST(Painter, CopyRectMovesOverlappingPixels) {
    Framebuffer fb(Size{10, 1});
    for (std::int32_t x = 0; x < 10; ++x)
        fb.set_pixel(x, 0, static_cast<Color>(x + 1));
    Painter p(fb, Region(fb.bounds()), Point{0, 0}, nullptr);
    // Source columns 0 to 5 go to 2 to 7 and overlap them. Copying from left to right in place
    // would read columns already overwritten and repeat 1, 2 all along; the expected row needs the
    // old values 3 to 6 to survive.
    p.copy_rect(Rect{0, 0, 6, 1}, Point{2, 0});
    const Color expected[] = {1, 2, 1, 2, 3, 4, 5, 6, 9, 10};
    for (std::int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(fb.pixel(x, 0), expected[x]) << x;
}

TEST(Painter, CopyFromRestoresASavedScreen) {
    Framebuffer saved(Size{8, 8}, 0x0000AA);
    Framebuffer fb(Size{8, 8}, 0xAA0000);
    fb.take_damage();
    // The clip is the left half only, so the copy of the full screen must stop after column 3.
    Painter p(fb, Region(Rect{0, 0, 4, 8}), Point{0, 0}, nullptr);
    p.copy_from(saved, Rect{0, 0, 8, 8});
    EXPECT_EQ(fb.pixel(3, 5), 0x0000AAu);
    EXPECT_EQ(fb.pixel(4, 5), 0xAA0000u);
    EXPECT_EQ(fb.damage(), Region(Rect{0, 0, 4, 8}));
}

}  // namespace
}  // namespace vwm::gfx
