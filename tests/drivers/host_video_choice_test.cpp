#include "drivers/host_video_choice.h"

#include <gtest/gtest.h>

namespace vwm {
namespace {

TEST(HostVideoChoice, OnlyDriversWithADisplayBehindThem) {
    struct Case {
        const char* x11;
        const char* wayland;
        const char* expected;
    };
    const Case cases[] = {
        {":0", nullptr, "x11"},
        {nullptr, "wayland-0", "wayland"},
        {":1", "wayland-0", "x11,wayland"},
        {"", "", ""},
        {nullptr, nullptr, ""},
        {"", "wayland-1", "wayland"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_video_drivers(c.x11, c.wayland), c.expected)
            << (c.x11 ? c.x11 : "(unset)") << " / " << (c.wayland ? c.wayland : "(unset)");
    }
}

}  // namespace
}  // namespace vwm
