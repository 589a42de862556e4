// What the window manager and other programs do to VANTREL's windows on a
// private X server: the manager's close asks the exit question, and a move
// by another program reaches the frame, so clicks land where it shows.
#include <gtest/gtest.h>

#include <string>

#include "native_window_fixture.h"
#include "test_display.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

// The window manager's close on the main window is its Close: the exit
// question; No keeps VANTREL, Yes ends it.
TEST_F(NativeWindowTest, TheHostsCloseAsksTheExitQuestion) {
    TestDisplay x({});
    ASSERT_TRUE(x.started());
    const auto dir = scratch("host_close");
    const auto main = start(x, dir);
    ASSERT_TRUE(main) << read_file(dir / "stderr.txt");
    const auto two = [](const auto& list) { return list.size() == 2; };
    const auto one = [](const auto& list) { return list.size() == 1; };
    for (const char* answer : {"n", "y"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(x.send_delete_window(main->id));
        const auto asked = x.wait_for_windows("vantrel", two);
        ASSERT_TRUE(asked) << "no question appeared";
        EXPECT_EQ(x.transient_for((*asked)[0].id), main->id);
        ASSERT_EQ(x.xdotool(std::string("key ") + answer), 0);
        if (std::string(answer) == "n") {
            ASSERT_TRUE(x.wait_for_windows("vantrel", one)) << "the question did not go away";
        }
    }
    const auto status = x.wait_for_exit(pid_, 20);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
}

// Another program moves the main window: VANTREL's frame is where the X
// server says, so a click on the File menu there opens it under the bar.
TEST_F(NativeWindowTest, AMoveByAnotherProgramReachesTheFrame) {
    const auto bar = menu_bar_on_1280x1024();
    ASSERT_TRUE(bar);
    TestDisplay x({});
    ASSERT_TRUE(x.started());
    const auto dir = scratch("host_move");
    const auto main = start(x, dir);
    ASSERT_TRUE(main) << read_file(dir / "stderr.txt");
    ASSERT_EQ(x.xdotool("windowmove " + std::to_string(main->id) + " 100 60"), 0);
    const Point delta{100 - main->rect.x, 60 - main->rect.y};  // root coordinates
    ASSERT_TRUE(x.wait_for_windows("vantrel", [&](const auto& list) {
        return list.size() == 1 && list[0].rect == Rect{100, 60, main->rect.cx, main->rect.cy};
    }));
    const Rect bar_root = x.to_root(*bar);
    const int click_x = bar_root.x + 12 + delta.x;
    const int click_y = bar_root.y + bar_root.cy / 2 + delta.y;
    ASSERT_EQ(x.xdotool("mousemove " + std::to_string(click_x) + " " + std::to_string(click_y) + " click 1"),
              0);
    const auto opened = x.wait_for_windows("vantrel", [](const auto& list) { return list.size() == 2; });
    ASSERT_TRUE(opened) << "no pull-down opened";
    const TestDisplay::XWindow& pulldown = (*opened)[0];
    EXPECT_TRUE(pulldown.override_redirect);
    EXPECT_EQ(pulldown.rect.y, bar_root.y + bar_root.cy + delta.y) << "right under the moved menu bar";
    EXPECT_GE(pulldown.rect.x, bar_root.x + delta.x);
    EXPECT_LT(pulldown.rect.x, bar_root.x + delta.x + 40);
}

}  // namespace
}  // namespace vwm::test
