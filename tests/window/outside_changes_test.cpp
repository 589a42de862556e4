// VANTREL's windows ended by other programs: a DestroyWindow on the About
// box dismisses it as its own Close would, and the main window destroyed,
// or the whole client killed, ends the run with a line and a status of
// its own.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "native_window_fixture.h"
#include "support/image_compare.h"
#include "test_display.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

bool named(const std::vector<TestDisplay::XWindow>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const auto& w) { return w.name == name; });
}

class OutsideChangesTest : public NativeWindowTest {
  protected:
    void SetUp() override {
        NativeWindowTest::SetUp();
        if (IsSkipped())
            return;
        dir_ = scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // VANTREL on `x`, its main window's id once it shows.
    std::uint32_t start(TestDisplay& x) {
        const auto main = NativeWindowTest::start(x, dir_);
        return main ? main->id : 0;
    }
    std::optional<TestDisplay::XWindow> open_about(TestDisplay& x, std::uint32_t main) {
        if (x.xdotool(focus_on(main) + "key alt+h") != 0 || x.xdotool(focus_on(main) + "key a") != 0)
            return std::nullopt;
        const auto list = x.wait_for_windows("vantrel", [](const auto& l) { return named(l, "About"); });
        if (!list)
            return std::nullopt;
        return *std::find_if(list->begin(), list->end(), [](const auto& w) { return w.name == "About"; });
    }
    std::string err() const { return read_file(dir_ / "stderr.txt"); }

    std::filesystem::path dir_;
};

TEST_F(OutsideChangesTest, TheAboutBoxAndTheQuestionDestroyedAreDismissedAndTheMainWindowWorksOn) {
    TestDisplay x({});
    ASSERT_TRUE(x.started());
    const std::uint32_t main = start(x);
    ASSERT_NE(main, 0u) << err();
    const auto about = open_about(x, main);
    ASSERT_TRUE(about) << "About did not open\n" << x.describe_tree();
    ASSERT_TRUE(x.destroy_window(about->id));
    ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& l) {
        return l.size() == 1 && named(l, kTitle);
    })) << x.describe_tree();
    // The exit question destroyed is answered No: the run goes on, as below.
    ASSERT_EQ(x.xdotool(focus_on(main) + "key alt+F4"), 0);
    const auto asked = x.wait_for_windows("vantrel", [](const auto& l) { return l.size() == 2; });
    ASSERT_TRUE(asked) << "no exit question\n" << x.describe_tree();
    const auto question =
        std::find_if(asked->begin(), asked->end(), [&](const auto& w) { return w.id != main; });
    ASSERT_TRUE(x.destroy_window(question->id));
    ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& l) {
        return l.size() == 1 && named(l, kTitle);
    })) << x.describe_tree();
    // The main window takes input again.
    alt_f4_and_yes_end_the_run(x, main, dir_);
}

// With no window manager running, a pager may say WM_STATE itself: the main
// window goes to its icon and comes back, and still takes input.
TEST_F(OutsideChangesTest, WmStateIconicThenNormalHidesAndShowsTheMainWindow) {
    TestDisplay x({});
    ASSERT_TRUE(x.started());
    const std::uint32_t main = start(x);
    ASSERT_NE(main, 0u) << err();
    const auto mapped = [&](bool want) {
        for (int i = 0; i < 500; ++i) {
            if (x.is_mapped(main) == want)
                return true;
            ::usleep(20000);
        }
        return false;
    };
    ASSERT_TRUE(x.set_cardinals(main, "WM_STATE", "WM_STATE", {3, 0}));
    ASSERT_TRUE(mapped(false)) << "iconic: the main window is not shown";
    ASSERT_TRUE(x.set_cardinals(main, "WM_STATE", "WM_STATE", {1, 0}));
    ASSERT_TRUE(mapped(true)) << "normal again: it is shown again";
    alt_f4_and_yes_end_the_run(x, main, dir_);
}

// Another program holds the keyboard (a screen locker, a game) when the File
// menu is clicked open: the pull-down, whose keys would never come, closes
// within a moment instead of staying open, and once the keyboard is free
// again the main window takes keys as before.
TEST_F(OutsideChangesTest, APullDownWithoutTheKeyboardClosesAndTheKeysComeBackAfter) {
    const auto bar = menu_bar_on_1280x1024();
    ASSERT_TRUE(bar);
    TestDisplay x({});
    ASSERT_TRUE(x.started());
    const std::uint32_t main = start(x);
    ASSERT_NE(main, 0u) << err();
    ASSERT_EQ(x.xdotool(focus_on(main)), 0);

    xcb_connection_t* holder = xcb_connect(x.name().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(holder), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(holder)).data->root;
    auto* grabbed = xcb_grab_keyboard_reply(
        holder,
        xcb_grab_keyboard(holder, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    ASSERT_TRUE(grabbed != nullptr && grabbed->status == XCB_GRAB_STATUS_SUCCESS);
    std::free(grabbed);

    const Rect bar_root = x.to_root(*bar);
    ASSERT_EQ(x.xdotool("mousemove " + std::to_string(bar_root.x + 12) + " " +
                        std::to_string(bar_root.y + bar_root.cy / 2) + " click 1"),
              0);
    // It may open for a moment; it does not stay.
    x.wait_for_windows(
        "vantrel", [](const auto& l) { return l.size() == 2; }, 2);
    ASSERT_TRUE(x.wait_for_windows(
        "vantrel", [](const auto& l) { return l.size() == 1; }, 5))
        << "the pull-down stays open without the keyboard\n"
        << x.describe_tree();

    xcb_ungrab_keyboard(holder, XCB_CURRENT_TIME);
    xcb_disconnect(holder);
    ASSERT_EQ(x.xdotool("key alt+f"), 0);
    EXPECT_TRUE(x.wait_for_windows("vantrel", [](const auto& l) { return l.size() == 2; }))
        << "Alt+F opens the File menu again\n"
        << x.describe_tree();
    // Escape closes it, a second one leaves the menu bar.
    ASSERT_EQ(x.xdotool("key Escape Escape"), 0);
    ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& l) { return l.size() == 1; }));
    alt_f4_and_yes_end_the_run(x, main, dir_);
}

// However the main window goes, the run ends at once with one line.
TEST_F(OutsideChangesTest, TheMainWindowEndedFromOutsideEndsTheRunWithStatusFour) {
    struct Case {
        const char* what;
        bool about_open;
        bool kill_client;  // xkill -id: the server closes our connection
        const char* says;
    };
    const Case cases[] = {
        {"destroyed", false, false, "main window was destroyed"},
        {"destroyed under the About box", true, false, "main window was destroyed"},
        {"xkill -id", false, true, "lost the connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDisplay x({});
        ASSERT_TRUE(x.started());
        const std::uint32_t main = start(x);
        ASSERT_NE(main, 0u) << err();
        if (c.about_open) {
            ASSERT_TRUE(open_about(x, main)) << x.describe_tree();
        }
        if (c.kill_client) {
            ASSERT_EQ(testing::run_to_end({.args = {"xkill", "-id", std::to_string(main)},
                                           .env = testing::environment_with({"DISPLAY=" + x.name()})},
                                          std::chrono::seconds(30)),
                      0);
        } else {
            ASSERT_TRUE(x.destroy_window(main));
        }
        const auto status = x.wait_for_exit(pid_, 10);
        ASSERT_TRUE(status) << "VANTREL runs on without its main window";
        EXPECT_EQ(*status, 4);
        const std::string text = err();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(text.rfind("vantrel: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace vwm::test
