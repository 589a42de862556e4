// What the SDL driver does to and takes from its surroundings: no session
// bus launcher started and the environment left as it was, one line when
// there is no display, and the driver factory following the settings.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "sdl_driver_fixture.h"

namespace vwm {
namespace {

TEST_F(SdlDriverTest, StartsNoSessionBusLauncherAndLeavesTheEnvironmentAsItWas) {
    // Without a session bus the bus library would run dbus-launch from PATH
    // to start one: a stand-in of our own says whether it ran.
    char dir_template[] = "/tmp/vwm-sdl-bus-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const std::string launcher = dir + "/dbus-launch";
    const std::string marker = launcher + ".ran";
    {
        FILE* f = std::fopen(launcher.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n", f);
        std::fclose(f);
        ::chmod(launcher.c_str(), 0755);
    }
    const char* old_path = std::getenv("PATH");
    ScopedEnvironment path("PATH", (dir + ":" + (old_path ? old_path : "/usr/bin:/bin")).c_str());
    ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnvironment input_method("XMODIFIERS", "@im=vwm-test");
    ScopedEnvironment locale("LC_ALL", nullptr);
    {
        const auto driver = open(Size{64, 64}, 1);
        ASSERT_TRUE(driver);
    }
    EXPECT_NE(::access(marker.c_str(), F_OK), 0) << "dbus-launch was started";
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_STREQ(std::getenv("XMODIFIERS"), "@im=vwm-test");
    EXPECT_EQ(std::getenv("LC_ALL"), nullptr);
    ::unlink(marker.c_str());
    ::unlink(launcher.c_str());
    ::rmdir(dir.c_str());
}

TEST_F(SdlDriverTest, NoDisplayIsOneLineNamingTheHeadlessSetting) {
    struct Case {
        const char* display;
        const char* reason;
    };
    const Case cases[] = {
        {":4321", "DISPLAY=:4321"},  // nothing listens there
        {nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display ? c.display : "(unset)");
        ScopedEnvironment display("DISPLAY", c.display);
        std::string error;
        EXPECT_FALSE(SdlDriver::open(Size{64, 64}, 1, false, &error));
        EXPECT_EQ(error.rfind("no display available (", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("set VWM_DRIVER=headless"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace vwm
