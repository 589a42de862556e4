// A small dialog-like panel drawn with most painter operations, compared with
// the committed reference picture.
#include <gtest/gtest.h>

#include "gfx/framebuffer.h"
#include "gfx/painter.h"
#include "gfx/system_colors.h"
#include "gfx/text_layout.h"
#include "support/image_compare.h"
#include "test_font.h"

namespace vwm::gfx {
namespace {

using testing::test_font;

// Builds one icon that uses all three pixel kinds. Every pixel has the same colour, so only its
// kind changes how it is drawn.
IconImage checker_icon() {
    // 8x8: a dark ring, a transparent middle with an inverted centre.
    IconImage icon{8, 8, std::vector<std::uint32_t>(64, 0x7A2E2E), std::vector<IconPixelKind>(64)};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const bool ring = r == 0 || r == 7 || c == 0 || c == 7;
            const bool centre = r >= 3 && r <= 4 && c >= 3 && c <= 4;
            // Pixels are stored row by row, eight to a row: row 3, column 4 is entry 28, one of
            // the four inverted ones.
            icon.kind[r * 8 + c] = ring ? IconPixelKind::Opaque
                                        : (centre ? IconPixelKind::Inverted : IconPixelKind::Transparent);
        }
    }
    return icon;
}

TEST(ReferenceRender, PanelWithTextEdgesAndIcons) {
    const Font* font = test_font();
    ASSERT_NE(font, nullptr);
    // The panel leaves ten pixels of desktop on every side (10 + 200 + 10 = 220), so paint that
    // spills past it would change the picture.
    Framebuffer fb(Size{220, 120}, sys_color(SysColor::Desktop));
    const Rect panel{10, 10, 200, 100};
    // The origin is the panel's corner, so the coordinates below are relative to it: local (0, 0)
    // is framebuffer (10, 10).
    Painter p(fb, Region(panel), Point{panel.x, panel.y}, font);
    const Rect local{0, 0, panel.cx, panel.cy};
    p.fill_rect(local, sys_color(SysColor::DialogBackground));
    p.draw_3d_edge(local, sys_color(SysColor::ButtonLight), sys_color(SysColor::ButtonDark), 2);
    // y grows upwards, so the title bar is at the top. It ends at x 198 and y 98, just inside the
    // two-pixel edge.
    p.fill_rect(Rect{2, 80, 196, 18}, sys_color(SysColor::ActiveTitle));
    p.draw_text_in_rect(Rect{2, 80, 196, 18}, "Are you sure?", sys_color(SysColor::ActiveTitleText),
                        kTextCenter | kTextVCenter);
    p.draw_question_icon(Rect{12, 36, 32, 32});
    // The first tilde underlines the c; the closing pair draws one literal tilde.
    p.draw_text(Point{54, 52}, "Save ~changes \x84~~", sys_color(SysColor::DialogText), true);
    const Rect button{120, 10, 64, 22};
    p.fill_rect(button, sys_color(SysColor::ButtonFace));
    p.draw_3d_edge(button, sys_color(SysColor::ButtonLight), sys_color(SysColor::ButtonShadow), 1);
    p.draw_text_in_rect(button, "~Yes", sys_color(SysColor::ButtonText),
                        kTextCenter | kTextVCenter | kTextMnemonic);
    p.draw_focus_rect(button.inset(3));
    // The 8x8 icon is drawn into a 16x16 square, which brings scaling into the picture.
    p.draw_icon(checker_icon(), Rect{60, 12, 16, 16});
    p.line(Point{84, 12}, Point{110, 30}, sys_color(SysColor::WindowText));
    EXPECT_TRUE(vwm::test::matches_reference(fb, VWM_GFX_REFERENCE_DIR "/panel.png"));
}

}  // namespace
}  // namespace vwm::gfx
