// VANTREL's windows on a private X server as the desktop sees them: where
// the main window stands and what it tells the window manager, what a real
// manager makes of it, and the display going away under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "native_window_fixture.h"
#include "support/window_manager_process.h"
#include "test_display.h"

namespace vwm::test {
namespace {

struct ScreenCase {
    int width, height;
    Rect main;  // root coordinates
};

// The main window is 60 % by 50 % of the real screen, centred, and tells
// the window manager who it is.
TEST_F(NativeWindowTest, MainWindowIsCentredOnTheRealScreenAndSaysWhoItIs) {
    const ScreenCase cases[] = {
        {1280, 1024, Rect{256, 256, 768, 512}},
        {1920, 1080, Rect{384, 270, 1152, 540}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TestDisplay x({.width = c.width, .height = c.height});
        ASSERT_TRUE(x.started());
        const auto dir = scratch("geometry_" + std::to_string(c.width));
        const auto main = start(x, dir);
        ASSERT_TRUE(main) << read_file(dir / "stderr.txt");
        EXPECT_EQ(main->rect, c.main);
        EXPECT_FALSE(main->override_redirect);

        EXPECT_EQ(x.text_property(main->id, "WM_CLASS"), std::string("vantrel\0Vantrel\0", 16));
        EXPECT_EQ(x.text_property(main->id, "WM_NAME"), kTitle);
        EXPECT_EQ(x.cardinals(main->id, "_NET_WM_PID"),
                  std::vector<std::uint32_t>{static_cast<std::uint32_t>(pid_)});
        EXPECT_FALSE(x.text_property(main->id, "WM_CLIENT_MACHINE").empty());
        const auto motif = x.cardinals(main->id, "_MOTIF_WM_HINTS");
        ASSERT_GE(motif.size(), 3u);
        EXPECT_TRUE(motif[0] & 2) << "decorations are given";
        EXPECT_EQ(motif[2], 0u) << "and there are none: VANTREL draws its own frame";
        const auto icon = x.cardinals(main->id, "_NET_WM_ICON");
        ASSERT_GE(icon.size(), 2u);
        EXPECT_EQ(icon.size(), 2 + static_cast<std::size_t>(icon[0]) * icon[1]);
        EXPECT_GT(icon[0], 0u);
        const auto protocols = x.atom_names(main->id, "WM_PROTOCOLS");
        EXPECT_NE(std::find(protocols.begin(), protocols.end(), "WM_DELETE_WINDOW"), protocols.end());
        EXPECT_NE(std::find(protocols.begin(), protocols.end(), "_NET_WM_PING"), protocols.end());
        EXPECT_TRUE(read_file(dir / "stderr.txt").empty()) << read_file(dir / "stderr.txt");
    }
}

// The display going away ends VANTREL at once, with a line and a status of
// its own, whatever is open, with either driver that talks to a display.
TEST_F(NativeWindowTest, LosingTheDisplayEndsWithItsOwnStatus) {
    struct LostCase {
        const char* what;
        std::vector<std::string> env;
        bool about;
    };
    const LostCase cases[] = {
        {"x11, main window only", {}, false},
        {"x11, About open", {}, true},
        {"sdl, main window only", {"VWM_DRIVER=sdl"}, false},
        {"sdl, About open", {"VWM_DRIVER=sdl"}, true},
    };
    int n = 0;
    for (const LostCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestDisplay x({});
        ASSERT_TRUE(x.started());
        const auto dir = scratch("lost_" + std::to_string(n++));
        const auto main = start(x, dir, c.env);
        ASSERT_TRUE(main) << read_file(dir / "stderr.txt");
        if (c.about) {
            // Without a window manager nobody gives the host window the keyboard.
            const std::string focus = "windowfocus --sync " + std::to_string(main->id) + " ";
            ASSERT_EQ(x.xdotool(focus + "key alt+h"), 0);
            ASSERT_EQ(x.xdotool(focus + "key a"), 0);
            // The About box is a window of its own, or the one host window's title.
            ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& list) {
                return std::any_of(list.begin(), list.end(), [](const auto& w) { return w.name == "About"; });
            })) << "About did not open";
        }
        x.kill_server();
        const auto status = x.wait_for_exit(pid_, 3);
        ASSERT_TRUE(status) << "VANTREL is still running without its display";
        EXPECT_EQ(*status, 4);
        const std::string err = read_file(dir / "stderr.txt");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("vantrel: "), std::string::npos) << err;
    }
}

// Under a real window manager: no decorations added, the asked position
// kept, iconify and restore through the manager, and its close asking the
// exit question.
TEST_F(NativeWindowTest, UnderAWindowManager) {
    TestDisplay x({});
    ASSERT_TRUE(x.started());
    if (!testing::WindowManagerProcess::available())
        GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(x.start_window_manager()) << "openbox did not start taking windows in";
    const auto dir = scratch("window_manager");
    const auto main = start(x, dir);
    ASSERT_TRUE(main) << read_file(dir / "stderr.txt") << x.describe_tree();
    EXPECT_EQ(main->rect, (Rect{256, 256, 768, 512})) << "the asked position is kept";
    const Rect frame = x.geometry_in_root(x.parent_of(main->id));
    EXPECT_EQ(frame, main->rect) << "the manager's frame adds nothing around it";

    ASSERT_EQ(x.xdotool("windowminimize " + std::to_string(main->id)), 0);
    ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& list) { return list.empty(); }))
        << "not iconified";
    EXPECT_EQ(x.wm_state(main->id), 3u);
    ASSERT_EQ(x.xdotool("windowactivate " + std::to_string(main->id)), 0);
    ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& list) { return list.size() == 1; }))
        << "not restored";
    EXPECT_EQ(x.wm_state(main->id), 1u);

    ASSERT_TRUE(x.send_root_message(main->id, "_NET_CLOSE_WINDOW", {0, 2}));
    ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& list) { return list.size() == 2; }))
        << "the manager's close did not ask";
    ASSERT_EQ(x.xdotool("key y"), 0);
    const auto status = x.wait_for_exit(pid_, 20);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
}

}  // namespace
}  // namespace vwm::test
