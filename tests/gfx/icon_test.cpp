/*
 * Checks how icons with opaque, transparent and inverted pixels are scaled and blended onto a
 * background. Most tests build a small icon with make_icon, have draw paint it through a Painter
 * on a fresh screen, and read back single pixels. Icon data runs from the top row down while
 * screen y points up, so expected positions are flipped vertically. The last test asks IconSampler
 * directly for its weights, without a screen.
 */
#include <gtest/gtest.h>

#include "gfx/framebuffer.h"
#include "gfx/icon_sampler.h"
#include "gfx/painter.h"

namespace vwm::gfx {
namespace {

using K = IconPixelKind;

IconImage make_icon(int w, int h, std::vector<std::uint32_t> colors, std::vector<K> kinds) {
    return IconImage{w, h, std::move(colors), std::move(kinds)};
}

// Draws `icon` into `dest` on a screen of `background` and returns the screen.
Framebuffer draw(const IconImage& icon, Rect dest, Color background, Size screen = Size{8, 8}) {
    // The clip is the whole screen and the origin is zero, so `dest` is in screen coordinates. The
    // painter gets no font, as icons need none.
    Framebuffer fb(screen, background);
    Painter p(fb, Region(fb.bounds()), Point{0, 0}, nullptr);
    p.draw_icon(icon, dest);
    return fb;
}

TEST(IconDrawing, EachPixelKindAtNaturalSize) {
    // Top row: opaque red, transparent; bottom row: inverted, opaque blue.
    const IconImage icon = make_icon(2, 2, {0xFF0000, 0x123456, 0x000000, 0x0000FF},
                                     {K::Opaque, K::Transparent, K::Inverted, K::Opaque});
    constexpr Color bg = 0x336699;
    // The destination has the icon's own size, so each source pixel lands on one screen pixel: the
    // top row at y = 2, the bottom row at y = 1.
    const Framebuffer fb = draw(icon, Rect{1, 1, 2, 2}, bg);
    EXPECT_EQ(fb.pixel(1, 2), 0xFF0000u) << "opaque: its own colour (top row is the upper one)";
    EXPECT_EQ(fb.pixel(2, 2), bg) << "transparent: background shows";
    EXPECT_EQ(fb.pixel(1, 1), inverted(bg)) << "inverted: background inverted";
    EXPECT_EQ(fb.pixel(2, 1), 0x0000FFu);
    EXPECT_EQ(fb.pixel(0, 0), bg);
    EXPECT_EQ(fb.pixel(3, 3), bg);
}

// Exact halving averages each 2x2 block, mixing kinds by their share.
TEST(IconDrawing, HalvingAveragesTwoByTwoBlocks) {
    constexpr Color bg = 0x000000;
    constexpr Color W = 0xFFFFFF;
    // Blocks (top-left, top-right, bottom-left, bottom-right):
    //   four opaque colours | 2 white + 2 transparent
    //   4 inverted          | 2 inverted + 2 transparent
    const IconImage icon = make_icon(4, 4,
                                     {0x400000, 0x800000, W, W,  //
                                      0x000040, 0x000080, 0, 0,  //
                                      0, 0, 0, 0,                //
                                      0, 0, 0, 0},
                                     {K::Opaque, K::Opaque, K::Opaque, K::Opaque,             //
                                      K::Opaque, K::Opaque, K::Transparent, K::Transparent,   //
                                      K::Inverted, K::Inverted, K::Inverted, K::Transparent,  //
                                      K::Inverted, K::Inverted, K::Inverted, K::Transparent});
    const Framebuffer fb = draw(icon, Rect{0, 0, 2, 2}, bg);
    EXPECT_EQ(fb.pixel(0, 1), 0x300030u) << "(0x40+0x80)/4 in red and blue";
    // Two white pixels of four give 255 / 2 = 127.5, which must round up to 0x80 and not be cut to
    // 0x7F.
    EXPECT_EQ(fb.pixel(1, 1), 0x808080u) << "half white over black, rounded";
    EXPECT_EQ(fb.pixel(0, 0), 0xFFFFFFu) << "inverted black";
    EXPECT_EQ(fb.pixel(1, 0), 0x808080u) << "half inverted, half black";
    EXPECT_EQ(fb.pixel(2, 0), bg) << "nothing beyond the destination";
}

TEST(IconDrawing, WholeNumberEnlargingRepeatsPixels) {
    const IconImage icon = make_icon(2, 2, {0x111111, 0x222222, 0x333333, 0x444444},
                                     {K::Opaque, K::Opaque, K::Opaque, K::Opaque});
    const Framebuffer fb = draw(icon, Rect{0, 0, 6, 6}, 0);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            // The factor is 6 / 2 = 3, so each source pixel fills a 3 by 3 block. For y = 5 this
            // gives row 0, the icon's top; for y = 0 it gives 5 / 3 = 1, its bottom row.
            const int row_from_top = (5 - y) / 3;
            const int col = x / 3;
            EXPECT_EQ(fb.pixel(x, y), icon.color[row_from_top * 2 + col]) << x << "," << y;
        }
    }
}

TEST(IconDrawing, OddScaleKeepsASolidIconSolid) {
    std::vector<std::uint32_t> c(9, 0xA0B0C0);
    const IconImage icon = make_icon(3, 3, c, std::vector<K>(9, K::Opaque));
    // These sizes enlarge, shrink, and do one along each axis, all by uneven factors or down to
    // one pixel. Averaging equal colours must give that colour exactly, so any rounding loss or
    // blending with the black background at the borders shows up.
    for (const Rect dest : {Rect{0, 0, 5, 5}, Rect{0, 0, 2, 7}, Rect{0, 0, 1, 1}, Rect{0, 0, 7, 3}}) {
        const Framebuffer fb = draw(icon, dest, 0);
        for (std::int32_t y = 0; y < 8; ++y) {
            for (std::int32_t x = 0; x < 8; ++x) {
                EXPECT_EQ(fb.pixel(x, y), dest.contains(Point{x, y}) ? 0xA0B0C0u : 0u)
                    << dest.cx << "x" << dest.cy << " at " << x << "," << y;
            }
        }
    }
}

TEST(IconDrawing, InvalidIconsAndEmptyDestinationsDrawNothing) {
    // Three colours for sixteen pixels: the arrays do not match the stated size, so drawing must
    // leave the icon alone and not read past the end.
    const IconImage broken = make_icon(4, 4, std::vector<std::uint32_t>(3, 0xFFFFFF), std::vector<K>(16));
    const IconImage good = make_icon(1, 1, {0xFFFFFF}, {K::Opaque});
    for (const auto& [icon, dest] : {std::pair{broken, Rect{0, 0, 4, 4}}, std::pair{good, Rect{0, 0, 0, 4}},
                                     std::pair{good, Rect{0, 0, -3, -3}}}) {
        Framebuffer fb = draw(icon, dest, 0x010203);
        EXPECT_EQ(fb.pixel(0, 0), 0x010203u);
    }
}

// The total weight of a destination pixel is the icon's width times its height, here 5 * 3 = 15,
// whatever the destination size. Take 2 by 2: each destination pixel covers 2.5 by 1.5 source
// pixels, 3.75 in all, which is 15 when counted in quarters of a pixel. Whole-number weights leave
// no gap or overlap between neighbours.
TEST(IconSampler, WeightsAlwaysSumToTheSourceArea) {
    const IconImage icon = make_icon(5, 3, std::vector<std::uint32_t>(15, 0), std::vector<K>(15, K::Opaque));
    for (const Size dest : {Size{2, 2}, Size{7, 4}, Size{5, 3}, Size{1, 9}}) {
        const IconSampler sampler(icon, dest);
        for (std::int32_t r = 0; r < dest.cy; ++r) {
            for (std::int32_t c = 0; c < dest.cx; ++c)
                EXPECT_EQ(sampler.sample(c, r).total, 15u);
        }
    }
}

}  // namespace
}  // namespace vwm::gfx
