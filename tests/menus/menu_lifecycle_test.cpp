// Menus that are open when their frame goes away, loses the focus or the activation.
#include "controls/controls.h"
#include "menu_fixture.h"

namespace vwm::test {
namespace {

using MenuLifecycleTest = MenuFixture;

TEST_F(MenuLifecycleTest, DestroyingTheFrameTakesItsOpenPullDownAlong) {
    key("Alt+F");
    settle();
    // The handle is kept because pulldown() looks for visible windows only. Finding nothing under
    // this handle later proves that the window was destroyed and not merely hidden.
    const HWND file = pulldown();
    ASSERT_NE(file, 0u);
    ASSERT_TRUE(wm().destroy_window(frame()));
    EXPECT_EQ(wm().find(file), nullptr);
    // Neither the capture nor the focus may go on naming a window that was destroyed.
    EXPECT_EQ(wm().activation().capture(), 0u);
    EXPECT_EQ(wm().activation().focus(), 0u);
    // Input afterwards finds nothing of the menus.
    key("Escape");
    click(200, 200);
    settle();
    EXPECT_EQ(pulldown(), 0u);
}

TEST_F(MenuLifecycleTest, AnotherFrameTakingTheFocusClosesTheMenus) {
    HWND other_client = 0;
    const HWND other =
        create_frame(FCF_TITLEBAR | FCF_SIZEBORDER, Rect{700, 100, 200, 150}, &other_client, "Other");
    ASSERT_NE(other, 0u);
    // Makes the first frame active again, so that Alt+H goes to its menu bar. The empty Rect has
    // no effect, since neither SWP_SIZE nor SWP_MOVE is given.
    controls::set_window_pos(wm(), frame(), HWND_TOP, Rect{}, SWP_ZORDER | SWP_ACTIVATE);
    key("Alt+H");
    settle();
    ASSERT_NE(pulldown(), 0u);
    // No settle() follows, so the menus must have closed by the time set_focus returns.
    wm().activation().set_focus(other_client);
    EXPECT_EQ(pulldown(), 0u);
    EXPECT_EQ(highlighted(menu_bar()), -1);
    EXPECT_EQ(wm().activation().capture(), 0u);
    EXPECT_EQ(wm().activation().focus(), other_client);
}

// The host says the keys went to another program (or never came to the
// pull-down): the menus close rather than stay open without keys.
TEST_F(MenuLifecycleTest, LosingTheActivationToAnotherProgramClosesTheMenus) {
    key("Alt+F");
    settle();
    ASSERT_NE(pulldown(), 0u);
    InputEvent away;
    away.kind = InputKind::HostDeactivate;
    away.window = frame();
    input(away);
    settle();
    EXPECT_EQ(pulldown(), 0u);
    EXPECT_EQ(highlighted(menu_bar()), -1);
    EXPECT_EQ(wm().activation().capture(), 0u);
    EXPECT_EQ(wm().activation().active(), 0u) << "closing them does not take the activation back";
    // Back in the frame, the keys go where they went before the menus.
    InputEvent back;
    back.kind = InputKind::HostActivate;
    back.window = frame();
    input(back);
    settle();
    EXPECT_EQ(wm().activation().active(), frame());
    EXPECT_EQ(wm().activation().focus(), client());
}

}  // namespace
}  // namespace vwm::test
