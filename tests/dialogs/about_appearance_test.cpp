// How the About box looks over its main window: compared with a reviewed
// reference image (VWM_UPDATE_REFERENCES=1 writes a new one).
#include "dialog_fixture.h"
#include "gfx/system_colors.h"
#include "support/image_compare.h"

namespace vwm::test {
namespace {

TEST_F(DialogTest, AboutBoxOverTheMainWindowMatchesTheReference) {
    start_with_owner(Size{800, 600}, Rect{160, 150, 480, 300});
    ::testing::AssertionResult same = ::testing::AssertionFailure() << "the box never opened";
    at_idle([&] {
        same = matches_reference(wm().framebuffer(), std::string(DIALOGS_REFERENCE_DIR) + "/about_box.png");
        key("Enter");
    });
    open_dialog();
    EXPECT_TRUE(same);
}

// The 32 x 32 icon in a control less tall than that: shrunk to the
// control's height, kept square and centred.
TEST_F(DialogTest, IconShowsTheProgramsPointerResourceFittedIntoItsControl) {
    start_with_owner();
    bool has_icon = false;
    Rect control_rect{};
    Rect inked = Rect::from_edges(1 << 20, 1 << 20, -(1 << 20), -(1 << 20));
    int black = 0;
    int coloured = 0;
    at_idle([&] {
        const Window* w = wm().find(control(kIconId));
        if (w && w->extra) {
            nlohmann::ordered_json entry;
            w->extra->dump(entry);
            has_icon = entry.value("has_icon", false);
        }
        control_rect = screen_rect(control(kIconId));
        int left = control_rect.right(), right = control_rect.x, bottom = control_rect.top(),
            top = control_rect.y;
        for (int y = control_rect.y; y < control_rect.top(); ++y) {
            for (int x = control_rect.x; x < control_rect.right(); ++x) {
                const gfx::Color c = wm().framebuffer().pixel(x, y);
                if (c == gfx::sys_color(gfx::SysColor::DialogBackground))
                    continue;
                c == 0x000000 ? ++black : ++coloured;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                bottom = std::min(bottom, y);
                top = std::max(top, y + 1);
            }
        }
        inked = Rect::from_edges(left, bottom, right, top);
        key("Enter");
    });
    open_dialog();
    EXPECT_TRUE(has_icon);
    const int side = std::min({32, control_rect.cx, control_rect.cy});
    EXPECT_EQ(inked, (Rect{control_rect.x + (control_rect.cx - side) / 2,
                           control_rect.y + (control_rect.cy - side) / 2, side, side}));
    // An opaque black square with coloured letters.
    EXPECT_GT(black, side * side / 8);
    EXPECT_GT(coloured, side * side / 8);
}

}  // namespace
}  // namespace vwm::test
