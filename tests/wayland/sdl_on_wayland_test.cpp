// The sdl display on a desktop with only a Wayland compositor: SDL's own
// Wayland video cannot show the emulated screen (and crashes on some
// compositors), so VANTREL ends before starting it, with one clear line
// and status 2, on sway and on weston alike.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/child_process.h"
#include "support/test_files.h"
#include "support/wayland_compositor.h"

namespace vwm::testing {
namespace {

using Kind = WaylandCompositor::Kind;
using test::read_file;

class SdlOnWaylandTest : public ::testing::TestWithParam<Kind> {
  protected:
    // A skip raised here keeps the test body from running, so the body can start the compositor
    // without checking again that it is installed.
    void SetUp() override {
        if (!WaylandCompositor::available(GetParam()))
            GTEST_SKIP() << WaylandCompositor::name(GetParam()) << " is not installed";
    }
};

TEST_P(SdlOnWaylandTest, EndsWithAClearLineAndStatus2) {
    WaylandCompositor compositor;
    std::string error;
    ASSERT_TRUE(compositor.start({.kind = GetParam()}, &error)) << error;
    struct Case {
        const char* what;
        std::vector<std::string> env;
        const char* says;
    };
    // The second case names no driver: the scale alone has to end in the same refusal as asking
    // for sdl. The third forces SDL's own Wayland video, and its message has to quote that setting
    // back.
    const Case cases[] = {
        {"VWM_DRIVER=sdl", {"VWM_DRIVER=sdl"}, "the sdl display needs an X display"},
        {"VWM_SCALE=2", {"VWM_SCALE=2"}, "the sdl display needs an X display"},
        {"SDL_VIDEODRIVER=wayland", {"VWM_DRIVER=sdl", "SDL_VIDEODRIVER=wayland"}, "SDL_VIDEODRIVER=wayland"},
    };
    // The process id and the compositor's name keep runs side by side from sharing a directory.
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("vantrel-sdl-on-wayland-" + std::to_string(::getpid()) + "-" + WaylandCompositor::name(GetParam()));
    std::filesystem::create_directories(dir);
    // The cases reuse one stderr path, so the count of exactly one newline also needs each start
    // to begin with an empty file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChildProcess vantrel;
        const auto err = dir / "stderr.txt";
        ASSERT_TRUE(
            vantrel.start_silent({VANTREL_BINARY}, compositor.environment_for_client(c.env), err.string()));
        // The result is empty while the child still runs, so it is checked before it is
        // dereferenced.
        const auto status = vantrel.wait_for_exit(30);
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, 2) << read_file(err);
        const std::string line = read_file(err);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(line.rfind("vantrel: ", 0), 0u) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_NE(line.find("VWM_DRIVER=wayland"), std::string::npos) << "it says what works: " << line;
    }
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(compositor.running()) << "the compositor is unharmed";
}

// The lambda ends each test's name with the compositor's name instead of an index.
INSTANTIATE_TEST_SUITE_P(Compositors, SdlOnWaylandTest, ::testing::Values(Kind::Sway, Kind::Weston),
                         [](const auto& info) { return std::string(WaylandCompositor::name(info.param)); });

}  // namespace
}  // namespace vwm::testing
