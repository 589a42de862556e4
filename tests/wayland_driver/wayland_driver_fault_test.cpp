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

// The first toplevel is made as the driver opens, so a compositor that
// refuses it is a display that cannot be used: said once, in words, with
// the compositor's own message, and nothing printed by the library.
TEST(WaylandDriverFaults, AProtocolErrorIsReportedOnceWithItsInterfaceAndMessage) {
    FakeCompositor fake(FakeCompositor::Mode::RefusesSurfaces);
    ASSERT_FALSE(fake.socket().empty());
    std::vector<std::string> lost;
    std::string error;
    ::testing::internal::CaptureStderr();
    auto driver = WaylandDriver::open(
        fake.socket().c_str(), [&](const std::string& why) { lost.push_back(why); }, &error);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(driver);
    EXPECT_TRUE(lost.empty());
    EXPECT_NE(error.find("xdg_wm_base"), std::string::npos) << error;
    EXPECT_NE(error.find(FakeCompositor::kRefusal), std::string::npos) << error;
    EXPECT_EQ(error.find(FakeCompositor::kRefusal), error.rfind(FakeCompositor::kRefusal)) << error;
    EXPECT_NE(error.find("VWM_DRIVER=headless"), std::string::npos) << error;
    EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace vwm
