// build/vantrel started with too few file descriptors (a low `ulimit -n`), on
// each display it runs on: it says what ran out, before any window, with
// status 2, where it would otherwise fail later in words about something
// else (a compositor that "closed the connection"). A soft limit below what
// it needs is raised toward the hard one, and the run goes on.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "support/wayland_compositor.h"
#include "support/x_server.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

using testing::WaylandCompositor;
using Limit = testing::OpenFileLimit;

// VANTREL on one kind of display, started for the test: the headless one,
// a private Xvfb, a headless weston.
class OpenFileLimit : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        std::string why;
        if (GetParam() == "x11") {
            x_ = std::make_unique<testing::XServer>();
            if (!x_->start({.width = 800, .height = 600}, &why))
                GTEST_SKIP() << why;
            env_ = {{"VWM_DRIVER", "x11"}, {"DISPLAY", x_->display()}};
        } else if (GetParam() == "wayland") {
            if (!WaylandCompositor::available(WaylandCompositor::Kind::Weston))
                GTEST_SKIP() << "weston is not installed";
            wayland_ = std::make_unique<WaylandCompositor>();
            ASSERT_TRUE(wayland_->start({.kind = WaylandCompositor::Kind::Weston}, &why)) << why;
            env_ = {{"VWM_DRIVER", "wayland"},
                    {"DISPLAY", ""},
                    {"XDG_RUNTIME_DIR", wayland_->runtime_dir()},
                    {"WAYLAND_DISPLAY", wayland_->socket()}};
        } else {
            env_ = {{"VWM_DRIVER", "headless"}};
        }
    }
    std::unique_ptr<testing::XServer> x_;
    std::unique_ptr<WaylandCompositor> wayland_;
    std::map<std::string, std::string> env_;
};

TEST_P(OpenFileLimit, TooFewDescriptorsAreSaidBeforeAnyWindowAndALowSoftLimitIsRaised) {
    struct Case {
        const char* what;
        Limit limit;
        bool refused;
    };
    const Case cases[] = {
        {"6 descriptors", {6, 6}, true},
        {"31 descriptors, one too few beside the 3 standard streams", {31, 31}, true},
        {"6 descriptors, up to 4096 when asked", {6, 4096}, false},
        {"64 descriptors", {64, 64}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VantrelRun run =
            run_vantrel({.script = {"dump d.json"}, .env = env_, .headless = false, .open_files = c.limit});
        const std::string& err = run.standard_error;
        if (c.refused) {
            EXPECT_EQ(run.exit_status, 2) << err;
            const std::string said =
                "vantrel: too few file descriptors: the limit on open files (ulimit -n) is " +
                std::to_string(c.limit.soft) + " and ";
            EXPECT_EQ(err.rfind(said, 0), 0u) << err;
            EXPECT_NE(err.find(" of the 32 a run needs; raise the limit\n"), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_EQ(run.trace().find("WinInitialize"), std::string::npos) << "nothing ran";
        } else {
            EXPECT_EQ(run.exit_status, 3) << err;
            EXPECT_EQ(err.find("descriptors"), std::string::npos) << err;
            const auto dump = run.dump("d.json");
            const auto main = find_window(dump["desktop"], "WC_FRAME", "VANTREL Version 1.0  ");
            EXPECT_TRUE(main && (*main)["visible"].get<bool>()) << dump.dump(2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, OpenFileLimit, ::testing::Values("headless", "x11", "wayland"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vwm::test
