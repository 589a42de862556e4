// The Wayland driver's wait on a real sway of the tests' own: a lost
// compositor ends it, reported once, and other sources share it.
#include "drivers/wayland/wayland_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "support/sway_desktop.h"
#include "support/wait_source_checks.h"
#include "support/wayland_compositor.h"
#include "wayland_driver_fixture.h"

namespace vwm {
namespace {

// A compositor that ends is reported once, in words; nothing after it.
TEST_F(WaylandDriverTest, ALostCompositorIsReportedOnce) {
    START_OR_SKIP();
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Lost");
    ASSERT_TRUE(toplevel("Lost"));
    sway_.kill();
    std::vector<InputEvent> out;
    driver_->wait_events(out);  // returns once the connection is gone
    driver_->wait_events(out);
    ASSERT_EQ(lost_.size(), 1u);
    EXPECT_NE(lost_[0].find("compositor"), std::string::npos) << lost_[0];
}

// Another source shares the wait on the compositor, and the compositor's
// events still come between.
TEST_F(WaylandDriverTest, AnotherSourceJoinsTheWaitAndIsDispatchedWhenReadyOrDue) {
    START_OR_SKIP();
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Waiting");
    ASSERT_TRUE(toplevel("Waiting"));
    testing::check_wait_sources(*driver_, kFrame, [&] { return desktop_->command("[app_id=vantrel] kill"); });
}

}  // namespace
}  // namespace vwm
