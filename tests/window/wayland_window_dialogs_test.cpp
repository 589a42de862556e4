// VANTREL's dialogs on sway are the main window's children, and sway's own
// close on the main window is VANTREL's Close: the exit question.
#include <gtest/gtest.h>

#include <algorithm>

#include "wayland_window_fixture.h"

namespace vwm::test {
namespace {

// A dialog's parent is the main window: with the main window fullscreen,
// sway shows a new toplevel above it only when it is the main window's
// child (another program's window stays hidden behind it).
TEST_F(WaylandWindowTest, DialogsHaveTheMainWindowAsParent) {
    ASSERT_TRUE(s_.start("parent")) << s_.stderr_text();
    ASSERT_TRUE(s_.desktop->command("[con_id=" + std::to_string(s_.main.id) + "] fullscreen enable"));
    ASSERT_TRUE(s_.desktop->wait_for(VANTREL_APP_ID, [](const auto& list) {
        return list.size() == 1 && list[0].fullscreen;
    })) << s_.desktop->describe();
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        const char* title;
        const char* dismiss;
    };
    for (const Case& c :
         {Case{"About", {"-M", "alt", "h", "-m", "alt", "a"}, "About", "Return"},
          Case{"the exit question", {"-M", "alt", "-k", "F4", "-m", "alt"}, "Exit Dialog", "n"}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(s_.desktop->type(c.keys));
        const auto open = s_.wait_count(2);
        ASSERT_TRUE(open) << s_.desktop->describe();
        const Toplevel* dialog = find_titled(*open, c.title);
        ASSERT_NE(dialog, nullptr) << s_.desktop->describe();
        EXPECT_TRUE(dialog->visible) << "shown above its fullscreen parent\n" << s_.desktop->describe();
        const auto main = std::find_if(open->begin(), open->end(), is_main);
        ASSERT_NE(main, open->end());
        EXPECT_TRUE(main->fullscreen) << "the main window stayed fullscreen: the dialog is its child\n"
                                      << s_.desktop->describe();
        ASSERT_TRUE(s_.desktop->keys({c.dismiss}));
        ASSERT_TRUE(s_.wait_count(1)) << s_.desktop->describe();
    }
    // The same for another program's window, which is no child of it.
    ChildProcess other;
    ASSERT_TRUE(other.start_silent({YARDSTICK_BINARY, "--stay"}, s_.sway.environment_for_client()));
    const auto shown = s_.desktop->wait_for("yardstick", [](const auto& list) { return list.size() == 1; });
    ASSERT_TRUE(shown) << s_.desktop->describe();
    EXPECT_FALSE((*shown)[0].visible) << s_.desktop->describe();
}

// The compositor's close on the main window is its Close: the exit
// question; No keeps VANTREL, Yes ends it.
TEST_F(WaylandWindowTest, TheCompositorsCloseAsksTheExitQuestion) {
    ASSERT_TRUE(s_.start("compositor_close")) << s_.stderr_text();
    for (const char* answer : {"n", "y"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(s_.desktop->command("[con_id=" + std::to_string(s_.main.id) + "] kill"));
        const auto asked = s_.wait_count(2);
        ASSERT_TRUE(asked) << "no question appeared\n" << s_.desktop->describe();
        ASSERT_NE(find_titled(*asked, "Exit Dialog"), nullptr) << s_.desktop->describe();
        ASSERT_TRUE(s_.desktop->type({answer}));
        if (std::string(answer) == "n") {
            ASSERT_TRUE(s_.wait_count(1)) << "the question did not go away";
        }
    }
    const auto status = s_.vantrel.wait_for_exit(20);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1) << s_.stderr_text();
}

}  // namespace
}  // namespace vwm::test
