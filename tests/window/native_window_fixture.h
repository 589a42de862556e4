// What the tests of VANTREL on a private X server share: starting it on a
// TestDisplay and waiting for its main window, a scratch folder per test,
// and reading its dumps and output.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "support/test_files.h"
#include "test_display.h"

namespace vwm::test {

inline const std::string kTitle = "VANTREL Version 1.0  ";

// An empty folder for one test's files, under the test artifacts.
std::filesystem::path scratch(const std::string& name);
// The top-level windows a dump shows, topmost first, with their rectangles.
std::vector<nlohmann::json> shown_top_levels(const nlohmann::json& dump);
Rect rect_of(const nlohmann::json& w);
// The main window's menu bar on a 1280x1024 screen (platform coordinates),
// as a headless run of the same program lays it out; nullopt if it has none.
std::optional<Rect> menu_bar_on_1280x1024();

class NativeWindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    // Starts VANTREL (the default driver; the build's, or `program`) and
    // waits for its main window; its standard error goes to dir/stderr.txt.
    std::optional<TestDisplay::XWindow> start(TestDisplay& x, const std::filesystem::path& dir,
                                              std::vector<std::string> env = {},
                                              const std::string& program = VANTREL_BINARY);
    // Alt+F4 on the main window asks the exit question, and Yes ends the
    // run with status 1, nothing said on standard error.
    void alt_f4_and_yes_end_the_run(TestDisplay& x, std::uint32_t main, const std::filesystem::path& dir);
    // Without a window manager nobody gives the host window the keyboard:
    // xdotool's words that give it to `window` first.
    static std::string focus_on(std::uint32_t window) {
        return "windowfocus --sync " + std::to_string(window) + " ";
    }
    pid_t pid_ = 0;
};

}  // namespace vwm::test
