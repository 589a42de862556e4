#include "drivers/sdl/host_video_choice.h"

#include <gtest/gtest.h>

namespace vwm {
namespace {

// SDL gets X where there is one, an explicit SDL_VIDEODRIVER stands, and
// SDL's Wayland video is never started: not by default where only a
// Wayland display is, not when SDL_VIDEODRIVER names it.
TEST(HostVideoChoice, OnlyXWithADisplayBehindIt) {
    struct Case {
        const char* sdl_videodriver;
        const char* x11;
        const char* wayland;
        const char* drivers;
        const char* refusal;  // a part of it; "" when SDL may start
    };
    const Case cases[] = {
        {nullptr, ":0", nullptr, "x11", ""},
        {nullptr, ":1", "wayland-0", "x11", ""},
        {"", ":1", "", "x11", ""},
        {"x11", nullptr, "wayland-0", "", ""},
        {"dummy", nullptr, nullptr, "", ""},
        {nullptr, nullptr, "wayland-0", "", "only WAYLAND_DISPLAY=wayland-0 (SDL's Wayland video"},
        {nullptr, "", "wayland-1", "", "VWM_DRIVER=wayland shows VANTREL there"},
        {"wayland", ":0", "wayland-0", "", "cannot use SDL_VIDEODRIVER=wayland"},
        {"x11,wayland", ":0", nullptr, "", "cannot use SDL_VIDEODRIVER=x11,wayland"},
        {nullptr, nullptr, nullptr, "", "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {nullptr, "", "", "", "no display available"},
    };
    for (const Case& c : cases) {
        const auto shown = [](const char* v) { return v ? std::string(v) : std::string("(unset)"); };
        SCOPED_TRACE(shown(c.sdl_videodriver) + " / " + shown(c.x11) + " / " + shown(c.wayland));
        const HostVideoChoice choice = choose_host_video(c.sdl_videodriver, c.x11, c.wayland);
        EXPECT_EQ(choice.drivers, c.drivers);
        if (c.refusal[0] == '\0') {
            EXPECT_EQ(choice.refusal, "");
        } else {
            EXPECT_NE(choice.refusal.find(c.refusal), std::string::npos) << choice.refusal;
        }
    }
}

}  // namespace
}  // namespace vwm
