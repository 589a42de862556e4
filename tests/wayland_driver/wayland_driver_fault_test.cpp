// What the driver says of a compositor that cannot take its windows: one
// without xdg-shell is refused when the driver opens; a protocol error is
// reported once, through the display-lost handler, with the interface and
// the compositor's own words, and libwayland prints nothing of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/wayland/wayland_driver.h"
#include "fake_compositor.h"

namespace vwm {
namespace {

using testing::FakeCompositor;

TEST(WaylandDriverFaults, ACompositorWithoutXdgShellIsRefusedAtOpen) {
    FakeCompositor fake(FakeCompositor::Mode::NoShell);
    ASSERT_FALSE(fake.socket().empty());
    std::string error;
    const auto driver = WaylandDriver::open(fake.socket().c_str(), nullptr, &error);
    EXPECT_FALSE(driver);
    EXPECT_NE(error.find("xdg_wm_base"), std::string::npos) << error;
    EXPECT_NE(error.find("VWM_DRIVER=headless"), std::string::npos) << error;
}

TEST(WaylandDriverFaults, NoCompositorIsRefusedAtOpen) {
    std::string error;
    const auto driver = WaylandDriver::open("/nonexistent/wayland-none", nullptr, &error);
    EXPECT_FALSE(driver);
    EXPECT_NE(error.find("/nonexistent/wayland-none"), std::string::npos) << error;
}

TEST(WaylandDriverFaults, AProtocolErrorIsReportedOnceWithItsInterfaceAndMessage) {
    FakeCompositor fake(FakeCompositor::Mode::RefusesSurfaces);
    ASSERT_FALSE(fake.socket().empty());
    std::vector<std::string> lost;
    std::string error;
    auto driver = WaylandDriver::open(
        fake.socket().c_str(), [&](const std::string& why) { lost.push_back(why); }, &error);
    ASSERT_TRUE(driver) << error;
    ::testing::internal::CaptureStderr();
    TopLevelState s;
    s.hwnd = 7;
    s.rect = Rect{0, 0, 200, 100};
    s.visible = true;
    s.title = "Refused";
    driver->top_level_changed(s, top_level_change::Created | top_level_change::Shown);
    std::vector<InputEvent> out;
    driver->wait_events(out);  // returns once the connection is gone
    driver->wait_events(out);
    driver->present(7, gfx::Region(Rect{0, 0, 200, 100}));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_NE(lost[0].find("xdg_wm_base"), std::string::npos) << lost[0];
    EXPECT_NE(lost[0].find(FakeCompositor::kRefusal), std::string::npos) << lost[0];
    EXPECT_EQ(lost[0].find(FakeCompositor::kRefusal), lost[0].rfind(FakeCompositor::kRefusal)) << lost[0];
    EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace vwm
