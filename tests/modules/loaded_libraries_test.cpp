// A run loads the libraries of the display it runs on and no other: on a
// Wayland compositor no X library and no SDL, on X no Wayland library and no
// SDL, headless none of them; and without a session bus no bus library.
// The dynamic linker itself says what it loads (LD_DEBUG=files).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/wayland_compositor.h"
#include "support/x_server_suite.h"

namespace vwm {
namespace {

using namespace std::chrono_literals;
using testing::WaylandCompositor;

// Runs VANTREL to its first idle (a script of one `wait`, status 3) with
// `env` and no session bus, and expects what the dynamic linker loaded.
void expect_loads(const std::vector<std::string>& env, const std::vector<std::string>& loaded,
                  const std::vector<std::string>& not_loaded) {
    // A file pair of this test's own: ctest runs the cases at once.
    const std::string stem = ::testing::TempDir() + "/vwm-loaded-libraries-" + std::to_string(::getpid()) +
                             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string script = stem + ".txt";
    const std::string log = stem + ".log";
    std::ofstream(script) << "wait\n";
    testing::Launch launch;
    launch.args = {VANTREL_BINARY};
    launch.env = std::vector<std::string>{"LD_DEBUG=files", "VWM_SCRIPT=" + script};
    for (const std::string& variable : env) {
        if (variable.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 && variable.rfind("LD_DEBUG=", 0) != 0 &&
            variable.rfind("VWM_SCRIPT=", 0) != 0)
            launch.env->push_back(variable);
    }
    launch.error_file = log;
    EXPECT_EQ(testing::run_to_end(launch, 60s), 3);
    std::ostringstream text;
    text << std::ifstream(log).rdbuf();
    std::remove(script.c_str());
    std::remove(log.c_str());
    std::string files;  // the loaded files, one "file=NAME" a line
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t at = line.find("file="); at != std::string::npos)
            files += line.substr(at, line.find_first_of(" \t", at) - at) + "\n";
    }
    ASSERT_NE(files.find("libvantrel-platform.so"), std::string::npos) << text.str().substr(0, 4000);
    for (const std::string& library : loaded)
        EXPECT_NE(files.find(library), std::string::npos) << library << " is not loaded:\n" << files;
    for (const std::string& library : not_loaded)
        EXPECT_EQ(files.find(library), std::string::npos) << library << " is loaded:\n" << files;
}

TEST(LoadedLibraries, ARunOnWaylandLoadsNoXLibraryAndNoSdl) {
    if (!WaylandCompositor::available(WaylandCompositor::Kind::Weston))
        GTEST_SKIP() << "weston is not installed";
    WaylandCompositor weston;
    std::string error;
    WaylandCompositor::Options options;
    options.kind = WaylandCompositor::Kind::Weston;
    ASSERT_TRUE(weston.start(options, &error)) << error;
    expect_loads(weston.environment_for_client({"VWM_DRIVER=wayland"}),
                 {"libvantrel-wayland.so", "libwayland-client"},
                 {"libxcb", "libX11", "libSDL2", "libvantrel-x11", "libvantrel-sdl", "libvantrel-atspi",
                  "libsystemd"});
}

class LoadedLibrariesOnX : public testing::XServerSuite<> {};

TEST_F(LoadedLibrariesOnX, ARunOnXLoadsNoWaylandLibraryAndNoSdl) {
    expect_loads(
        testing::environment_with({"DISPLAY=" + server_->display(), "VWM_DRIVER=x11"}),
        {"libvantrel-x11.so", "libxcb.so"},
        {"libwayland", "libSDL2", "libvantrel-wayland", "libvantrel-sdl", "libvantrel-atspi", "libsystemd"});
}

TEST_F(LoadedLibrariesOnX, AHeadlessRunLoadsNoDisplayLibraryAtAll) {
    expect_loads(testing::environment_with({"DISPLAY=" + server_->display(), "VWM_DRIVER=headless"}), {},
                 {"libxcb", "libX11", "libwayland", "libSDL2", "libxkbcommon", "libvantrel-x11",
                  "libvantrel-wayland", "libvantrel-sdl", "libvantrel-atspi", "libsystemd"});
}

}  // namespace
}  // namespace vwm
