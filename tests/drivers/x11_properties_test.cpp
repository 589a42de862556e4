// The property values a window manager reads, and the pixel layouts of X
// visuals.
#include "drivers/x11/pure/x11_properties.h"

#include <gtest/gtest.h>

#include "drivers/x11/pure/x11_pixel_format.h"

namespace vwm {
namespace {

// An icon travels as a flat list of 32-bit values, so every pixel's place depends on the two sizes
// in front of it.
TEST(X11Properties, IconBecomesArgbCardinalsWithTransparentPixelsClear) {
    IconImage icon;
    icon.width = 3;
    icon.height = 2;
    icon.color = {0x112233, 0xFFFFFF, 0x445566, 0x000000, 0xABCDEF, 0x808080};
    icon.kind = {IconPixelKind::Opaque,   IconPixelKind::Transparent, IconPixelKind::Opaque,
                 IconPixelKind::Inverted, IconPixelKind::Opaque,      IconPixelKind::Transparent};
    // Width and height come first, then one value per pixel in the order of icon.color. An opaque
    // pixel gets alpha 0xFF, a transparent one becomes 0 even though its color is 0xFFFFFF, and
    // the inverted 0x000000 comes out as opaque black.
    const std::vector<std::uint32_t> expected = {3,           2,           0xFF112233u, 0u,
                                                 0xFF445566u, 0xFF000000u, 0xFFABCDEFu, 0u};
    EXPECT_EQ(net_wm_icon(icon), expected);

    // Five kinds against six colors: the result is empty, not an icon cut short.
    IconImage broken = icon;
    broken.kind.pop_back();  // sizes that disagree
    EXPECT_TRUE(net_wm_icon(broken).empty());
    EXPECT_TRUE(net_wm_icon(IconImage{}).empty());
}

TEST(X11Properties, HintsForAWindowThatDrawsItsOwnFrame) {
    const auto motif = motif_hints_without_decorations();
    EXPECT_EQ(motif[0], 2u) << "only the decorations field is given";
    EXPECT_EQ(motif[2], 0u) << "no decorations";

    // The length is given because the value holds two zero-terminated strings, 7 + 1 + 7 + 1 = 16
    // bytes; without it the string would end at the first zero.
    EXPECT_EQ(wm_class(), std::string("vantrel\0Vantrel\0", 16));

    const auto size = wm_size_hints(XRect{256, 128, 768, 512});
    // In the flags word, 1 and 4 mark the position as the user's and the program's, 2 and 8 do the
    // same for the size.
    EXPECT_EQ(size[0] & 0x5u, 0x5u) << "the position is the program's and the user's";
    EXPECT_EQ(size[0] & 0xAu, 0xAu) << "so is the size";
    EXPECT_EQ(size[1], 256u);
    EXPECT_EQ(size[2], 128u);
    EXPECT_EQ(size[3], 768u);
    EXPECT_EQ(size[4], 512u);
    EXPECT_EQ(wm_size_hints(XRect{-20, -1, 1, 1})[1], static_cast<std::uint32_t>(-20))
        << "negative positions survive";

    const auto hints = wm_hints();
    EXPECT_EQ(hints[0] & 1u, 1u);
    EXPECT_EQ(hints[1], 1u) << "the window takes the focus";
}

TEST(X11Properties, TitlesInLatin1) {
    EXPECT_EQ(utf8_to_latin1("VANTREL Version 1.0  "), "VANTREL Version 1.0  ");
    EXPECT_EQ(utf8_to_latin1("Caf\xC3\xA9"), "Caf\xE9");
    EXPECT_EQ(utf8_to_latin1("\xE2\x82\xAC 5"), "? 5") << "what Latin-1 lacks";
    // 0xC3 announces a second byte that never comes, so it alone turns into one question mark.
    EXPECT_EQ(utf8_to_latin1("a\xC3"), "a?") << "a cut sequence";
    EXPECT_EQ(utf8_to_latin1("\x80z"), "?z") << "a stray continuation byte";
}

TEST(X11PixelFormat, ConvertsToTheVisualsLayout) {
    const X11PixelFormat native;
    EXPECT_TRUE(native.native());
    EXPECT_EQ(native.convert(0x123456), 0x123456u);

    X11PixelFormat bgr;
    bgr.red_mask = 0x0000FF;
    bgr.blue_mask = 0xFF0000;
    EXPECT_FALSE(bgr.native());
    // Red 0x12 moves to the low byte and blue 0x56 to the high one, while green stays in the
    // middle.
    EXPECT_EQ(bgr.convert(0x123456), 0x563412u);

    X11PixelFormat rgb565;
    rgb565.depth = 16;
    rgb565.red_mask = 0xF800;
    rgb565.green_mask = 0x07E0;
    rgb565.blue_mask = 0x001F;
    EXPECT_EQ(rgb565.convert(0xFFFFFF), 0xFFFFu);
    EXPECT_EQ(rgb565.convert(0xFF0000), 0xF800u);
    // Five bits are left for blue: 0x80 >> 3 = 0x10.
    EXPECT_EQ(rgb565.convert(0x000080), 0x0010u);

    X11PixelFormat argb = native;
    argb.depth = 32;
    EXPECT_FALSE(argb.native());
    EXPECT_EQ(argb.convert(0x123456), 0xFF123456u) << "opaque where a compositor reads alpha";

    X11PixelFormat ten_bits = native;  // a 30-bit screen
    ten_bits.depth = 30;
    ten_bits.red_mask = 0x3FF00000;
    ten_bits.green_mask = 0x000FFC00;
    ten_bits.blue_mask = 0x000003FF;
    EXPECT_FALSE(ten_bits.native());
    EXPECT_EQ(ten_bits.convert(0xFFFFFF), 0x3FFFFFFFu) << "white stays full white";
    // Eight bits widen to ten as v << 2 | v >> 6: 0x80 gives 0x200 | 0x2 = 0x202, which the red
    // mask puts at bit 20.
    EXPECT_EQ(ten_bits.convert(0x800000), 0x20200000u);
    EXPECT_EQ(ten_bits.convert(0x000001), 0x00000004u) << "the top bits repeat below";

    X11PixelFormat swapped = native;
    swapped.swap_bytes = true;
    // All four bytes are reversed, the unused top one too, so 0x00123456 ends in a zero byte.
    EXPECT_EQ(swapped.convert(0x123456), 0x56341200u);
}

}  // namespace
}  // namespace vwm
