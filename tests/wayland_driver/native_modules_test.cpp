// The program opens the native display it runs on from that display's
// module: on a Wayland compositor no X library (and no SDL) is loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/wayland_compositor.h"

namespace vwm {
namespace {

using testing::ChildProcess;
using testing::WaylandCompositor;

// The maps file lists the path of each file mapped into the process, so a loaded library shows up
// by name. If the file cannot be opened, the result is an empty string.
std::string maps_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(NativeModules, ARunOnWaylandLoadsNoXLibrary) {
    if (!WaylandCompositor::available(WaylandCompositor::Kind::Weston))
        GTEST_SKIP() << "weston is not installed";
    WaylandCompositor weston;
    std::string error;
    WaylandCompositor::Options options;
    options.kind = WaylandCompositor::Kind::Weston;
    ASSERT_TRUE(weston.start(options, &error)) << error;
    ChildProcess vantrel;
    ASSERT_TRUE(
        vantrel.start_silent({VANTREL_BINARY}, weston.environment_for_client({"VWM_DRIVER=wayland"})));
    std::string maps;
    // The module appears some time after the start, so the maps are read again every 50 ms, up to
    // 600 times, or about 30 seconds. A child that exits early fails the test at once.
    for (int i = 0; i < 600 && maps.find("libvantrel-wayland.so") == std::string::npos; ++i) {
        ASSERT_FALSE(vantrel.wait_for_exit(0)) << "it ended";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        maps = maps_of(vantrel.pid());
    }
    // This has to hold before the checks for absent libraries mean anything: an empty map would
    // pass them all.
    ASSERT_NE(maps.find("libvantrel-wayland.so"), std::string::npos) << maps;
    EXPECT_NE(maps.find("libwayland-client"), std::string::npos);
    for (const char* library : {"libxcb", "libX11", "libSDL2", "libvantrel-x11"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded";
}

}  // namespace
}  // namespace vwm
