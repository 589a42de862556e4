// The compositor harness, tried with a bare client (the Wayland
// yardstick): each compositor comes up on a socket of its own, shows the
// client's window and gives it its frame; on sway the tree, a close and a
// screenshot see the window; a killed compositor leaves the client to find
// it gone.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/child_process.h"
#include "support/sway_desktop.h"
#include "support/wayland_compositor.h"

namespace vwm::testing {
namespace {

using Kind = WaylandCompositor::Kind;

class CompositorHarnessTest : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        if (!WaylandCompositor::available(GetParam()))
            GTEST_SKIP() << WaylandCompositor::name(GetParam()) << " is not installed";
    }
};

// The client draws its one frame and ends: the compositor gave it a
// configure and a frame callback.
TEST_P(CompositorHarnessTest, AClientGetsItsFirstFrame) {
    WaylandCompositor compositor;
    std::string error;
    ASSERT_TRUE(compositor.start({.kind = GetParam()}, &error)) << error;
    ChildProcess client;
    ASSERT_TRUE(client.start_silent({YARDSTICK_BINARY}, compositor.environment_for_client()));
    const auto status = client.wait_for_exit(30);
    ASSERT_TRUE(status) << "no frame callback came back\n" << compositor.log();
    EXPECT_EQ(*status, 0);
}

// Two at once (as under ctest -j) have sockets and runtime directories of
// their own; a killed one is gone for its client, which sees the
// connection end, while the other goes on.
TEST_P(CompositorHarnessTest, SideBySideAndKilled) {
    WaylandCompositor first, second;
    std::string error;
    ASSERT_TRUE(first.start({.kind = GetParam()}, &error)) << error;
    ASSERT_TRUE(second.start({.kind = GetParam()}, &error)) << error;
    EXPECT_NE(first.runtime_dir(), second.runtime_dir());
    ChildProcess staying;
    ASSERT_TRUE(staying.start_silent({YARDSTICK_BINARY, "--stay"}, first.environment_for_client()));
    ChildProcess other;
    ASSERT_TRUE(other.start_silent({YARDSTICK_BINARY}, second.environment_for_client()));
    EXPECT_EQ(other.wait_for_exit(30), 0);
    EXPECT_FALSE(staying.wait_for_exit(1)) << "it stays while its compositor runs";
    first.kill();
    EXPECT_EQ(staying.wait_for_exit(10), 4);
}

// One that is installed but does not come up is a failure with its reason
// and its own words, not a skip and not a hang.
TEST(CompositorHarness, OneThatDoesNotComeUpIsAnErrorWithItsLog) {
    if (!WaylandCompositor::available(Kind::Weston))
        GTEST_SKIP() << "weston is not installed";
    WaylandCompositor weston;
    std::string error;
    EXPECT_FALSE(
        weston.start({.kind = Kind::Weston, .weston_args = {"--backend=no-such-backend.so"}}, &error));
    EXPECT_FALSE(weston.running());
    EXPECT_NE(error.find("weston ended while starting"), std::string::npos) << error;
    EXPECT_NE(error.find("backend", error.find("weston's log ends:")), std::string::npos)
        << "the end of its log, in its own words, is in the message: " << error;
}

INSTANTIATE_TEST_SUITE_P(Compositors, CompositorHarnessTest, ::testing::Values(Kind::Sway, Kind::Weston),
                         [](const auto& info) { return std::string(WaylandCompositor::name(info.param)); });

class SwayDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!WaylandCompositor::available(Kind::Sway) || !SwayDesktop::tools_available())
            GTEST_SKIP() << "sway, swaymsg, wtype or grim is not installed";
    }
};

// The tree shows the client's toplevel with its app_id, title and size
// (floating, by a rule of the config), the screenshot its pixels there,
// and sway's close ends it.
TEST_F(SwayDesktopTest, TheTreeAScreenshotAndACloseSeeTheClient) {
    WaylandCompositor sway;
    std::string error;
    ASSERT_TRUE(sway.start(
        {.kind = Kind::Sway, .sway_lines = {"for_window [app_id=yardstick] floating enable"}}, &error))
        << error;
    SwayDesktop desktop(sway);
    ASSERT_TRUE(desktop.ready()) << desktop.why();
    ChildProcess client;
    ASSERT_TRUE(client.start_silent({YARDSTICK_BINARY, "--stay"}, sway.environment_for_client()));
    const auto shown = desktop.wait_for("yardstick", [](const auto& list) { return list.size() == 1; });
    ASSERT_TRUE(shown) << desktop.describe();
    const SwayDesktop::Toplevel& window = (*shown)[0];
    EXPECT_EQ(window.title, "yardstick");
    EXPECT_EQ(window.pid, client.pid());
    EXPECT_TRUE(window.floating);
    EXPECT_EQ(window.rect, (Rect{256, 256, 768, 512})) << "its own size, in the middle of the output";

    // Looked at until the window's first frame is on the output.
    std::optional<gfx::Image> image;
    const Rect r = window.rect;
    const auto teal = [&](int x, int y) { return image->at(x, y) == 0x008080u; };
    bool seen = false;
    for (int i = 0; i < 100 && !seen; ++i) {
        image = desktop.screenshot();
        ASSERT_TRUE(image);
        seen = teal(r.x, r.y) && teal(r.right() - 1, r.top() - 1);
        if (!seen)
            ::usleep(50000);
    }
    EXPECT_TRUE(seen) << "the window's pixels are not where the tree says";
    EXPECT_FALSE(teal(r.x - 1, r.y)) << "nothing teal beside it";

    ASSERT_TRUE(desktop.command("[app_id=yardstick] kill"));
    EXPECT_EQ(client.wait_for_exit(10), 0) << "the compositor's close reached it";
}

}  // namespace
}  // namespace vwm::testing
