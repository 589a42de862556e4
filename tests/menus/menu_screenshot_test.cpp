// How each open pull-down looks, with the bar it hangs from, against
// reference images.
#include "gfx/image.h"
#include "menu_fixture.h"
#include "support/image_compare.h"

namespace vwm::test {
namespace {

class MenuScreenshotTest : public MenuFixture {
  protected:
    // The bar window that opened the pull-down and the pull-down, as one
    // picture: only what the menus draw, whatever the rest of the frame does.
    gfx::Image capture(HWND opener) {
        Rect r = screen_rect(opener);
        if (const HWND p = pulldown()) {
            const Rect pr = screen_rect(p);
            r = Rect::from_edges(std::min(r.x, pr.x), std::min(r.y, pr.y), std::max(r.right(), pr.right()),
                                 std::max(r.top(), pr.top()));
        }
        gfx::Image image(r.cx, r.cy);
        for (int row = 0; row < r.cy; ++row) {
            for (int x = 0; x < r.cx; ++x)
                image.at(x, row) = wm().framebuffer().pixel(r.x + x, r.top() - 1 - row);
        }
        return image;
    }
    static std::string reference(const std::string& name) {
        return std::string(MENUS_REFERENCE_DIR) + "/" + name + ".png";
    }
};

TEST_F(MenuScreenshotTest, FilePullDownWithTheKeyboardOnExit) {
    key("Alt+F");
    key("Up");
    settle();
    ASSERT_NE(pulldown(), 0u);
    EXPECT_TRUE(matches_reference(capture(menu_bar()), reference("file_pulldown")));
}

TEST_F(MenuScreenshotTest, HelpPullDownWithAGreyedItemHighlighted) {
    key("Alt+H");
    key("Down");
    settle();
    ASSERT_NE(pulldown(), 0u);
    EXPECT_TRUE(matches_reference(capture(menu_bar()), reference("help_pulldown")));
}

TEST_F(MenuScreenshotTest, SystemMenuOpenedByMouse) {
    const Point button = system_button_centre();
    click(button.x, button.y);
    settle();
    ASSERT_NE(pulldown(), 0u);
    EXPECT_TRUE(matches_reference(capture(system_button()), reference("system_menu")));
}

}  // namespace
}  // namespace vwm::test
