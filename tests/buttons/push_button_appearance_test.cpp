// How a push button looks: raised, default, focused, pressed and disabled.
#include "button_fixture.h"
#include "gfx/system_colors.h"
#include "support/image_compare.h"

namespace vwm::test {
namespace {

using gfx::sys_color;
using gfx::SysColor;

TEST_F(PushButtonTest, EveryStateHasItsOwnLook) {
    const HWND plain = add_button(1, "~Plain", Rect{10, 110, 90, 26});
    const HWND marked = add_button(2, "~Default", Rect{110, 110, 90, 26}, BS_PUSHBUTTON | BS_DEFAULT);
    const HWND focused = add_button(3, "~Focus", Rect{210, 110, 90, 26});
    const HWND held = add_button(4, "~Held", Rect{10, 40, 90, 26});
    const HWND off = add_button(5, "~Off", Rect{110, 40, 90, 26});
    wm().enable_window(off, false);
    const Point h = centre_of(held);
    press(h.x, h.y);
    at_idle([&] { ASSERT_TRUE(controls::focus_button(wm(), focused)); });
    at_idle([&] {
        const auto px = [&](HWND b, int x, int y) {
            const Rect r = screen_rect(b);
            return wm().framebuffer().pixel(r.x + x, r.y + y);
        };
        // The default button's dark border is two pixels thick, the others' one.
        for (HWND b : {plain, marked, focused, held, off})
            EXPECT_EQ(px(b, 0, 13), sys_color(SysColor::ButtonDark));
        EXPECT_EQ(px(marked, 1, 13), sys_color(SysColor::ButtonDark));
        EXPECT_EQ(px(plain, 1, 13), sys_color(SysColor::ButtonLight));
        // Pressed, the light edge is gone from the top left.
        EXPECT_NE(px(held, 1, 13), sys_color(SysColor::ButtonLight));
        EXPECT_TRUE(
            matches_reference(wm().framebuffer(), VWM_BUTTON_REFERENCE_DIR "/push_button_states.png"));
    });
    run();
}

}  // namespace
}  // namespace vwm::test
