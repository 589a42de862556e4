// VANTREL on the native Wayland display of a real compositor, as a person
// and their desktop see it: a sway session (its tree, grim, wtype, a
// pointer in the seat) or a weston one (its scene graph, its
// screenshooter), beside what the headless driver draws for the same input.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "gfx/image.h"
#include "support/child_process.h"
#include "support/sway_desktop.h"
#include "support/test_files.h"
#include "support/wayland_compositor.h"
#include "support/weston_desktop.h"
#include "vantrel_runner.h"

namespace vwm::test {

using testing::ChildProcess;
using testing::SwayDesktop;
using testing::WaylandCompositor;
using testing::WestonDesktop;
using Kind = WaylandCompositor::Kind;
using Toplevel = SwayDesktop::Toplevel;

inline const std::string kTitle = "VANTREL Version 1.0  ";
inline const std::string kFloating = "for_window [app_id=vantrel] floating enable";
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// An empty folder for one test's files, under the test artifacts.
std::filesystem::path scratch(const std::string& name);
// A dump's rectangle (origin at the lower left) in image rows (y down).
Rect image_rect(const nlohmann::json& w, int screen_height);
// The part of `image` at `r`; black outside it.
gfx::Image crop(const gfx::Image& image, Rect r);
bool is_main(const Toplevel& t);
const Toplevel* find_titled(const std::vector<Toplevel>& list, const std::string& title);
// An input script's lines for `steps`, where "shot NAME" is a screenshot
// and a dump named NAME in `dir` (empty: the run's own folder).
std::vector<std::string> script_lines(const std::vector<std::string>& steps,
                                      const std::filesystem::path& dir = {});
// Waits until `expected` is what `screenshot` shows at `where`; the
// comparison's result, with the expected picture in `dir` (as NAME.expected.png)
// when it fails.
template <typename Screenshot>
::testing::AssertionResult shows(Screenshot screenshot, Rect where, const gfx::Image& expected,
                                 const std::filesystem::path& dir, const std::string& name);
::testing::AssertionResult matches_written(const gfx::Image& seen, const gfx::Image& expected,
                                           const std::filesystem::path& dir, const std::string& name);

// VANTREL, its compositor gone, ends within 3 s with the status of a lost
// display and one line of its own in `stderr_file`.
::testing::AssertionResult ends_as_display_lost(ChildProcess& vantrel,
                                                const std::filesystem::path& stderr_file);

// What the headless driver draws on a screen of the output's size.
struct Reference {
    VantrelRun run;
    nlohmann::json dump(const std::string& name) const { return run.dump(name + ".json"); }
    std::string png(const std::string& name) const { return (run.dir / (name + ".png")).string(); }
    // Where the dump named `name` has the frame titled `title`, in image rows.
    Rect frame(const std::string& name, const std::string& title = kTitle) const;
    // The picture named `name`, cut to `r`.
    gfx::Image picture(const std::string& name, Rect r) const;
};
Reference headless(const std::vector<std::string>& steps, std::map<std::string, std::string> env = {});
// Where the headless driver has the File menu's item (image coordinates);
// nullopt, with the run's words in *why, when its dump shows no menu bar.
std::optional<Point> file_item(std::string* why);
// The headless steps that click there and move the pointer aside.
std::vector<std::string> open_file_menu(Point file);

// One sway with VANTREL on it (by default its main window floating at its
// own size), and the desktop's tools.
struct SwaySession {
    WaylandCompositor sway;
    std::unique_ptr<SwayDesktop> desktop;
    ChildProcess vantrel;
    Toplevel main;
    std::filesystem::path dir;

    ::testing::AssertionResult start(const std::string& name, std::vector<std::string> lines = {kFloating},
                                     int scale = 1, std::vector<std::string> env = {});
    std::string stderr_text() const { return read_file(dir / "stderr.txt"); }
    // Waits until `count` vantrel toplevels are in the tree.
    std::optional<std::vector<Toplevel>> wait_count(std::size_t count);
    // Waits until the output shows `expected` at `where` (output pixels).
    ::testing::AssertionResult shows(Rect where, const gfx::Image& expected, const std::string& name);
};

class WaylandWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!WaylandCompositor::available(Kind::Sway) || !SwayDesktop::tools_available())
            GTEST_SKIP() << "sway, swaymsg, wtype or grim is not installed";
    }
    SwaySession s_;
};

// One weston with VANTREL on it; weston has no seat, so nothing types or
// clicks there: an input script drives it.
struct WestonSession {
    WaylandCompositor weston;
    WestonDesktop desktop{weston};
    ChildProcess vantrel;
    std::filesystem::path dir;

    // Starts weston at `scale` and VANTREL on it, with an input script of
    // `steps` when there are any (see script_lines: its shots go to `dir`).
    ::testing::AssertionResult start(const std::string& name, int scale = 1,
                                     const std::vector<std::string>& steps = {});
    std::string stderr_text() const { return read_file(dir / "stderr.txt"); }
    // Waits until the main window is among weston's toplevels.
    ::testing::AssertionResult wait_for_main(WestonDesktop::Toplevel* main);
};

template <typename Screenshot>
::testing::AssertionResult shows(Screenshot screenshot, Rect where, const gfx::Image& expected,
                                 const std::filesystem::path& dir, const std::string& name) {
    gfx::Image seen;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (const std::optional<gfx::Image> shot = screenshot()) {
            seen = crop(*shot, where);
            if (seen == expected)
                return ::testing::AssertionSuccess();
        }
        ::usleep(100000);
    }
    return matches_written(seen, expected, dir, name);
}

}  // namespace vwm::test
