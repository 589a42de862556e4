// build/vantrel from start to its first idle: where its window appears, what
// it writes, and how bad settings and scripts are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/case_name.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

struct ScreenCase {
    const char* screen;
    // Expected position and size in pixels, compared with the dump's rect as they stand.
    int x, y, cx, cy;  // the frame
};

class FrameGeometry : public ::testing::TestWithParam<ScreenCase> {};

// Sizes are rounded down, and so is the margin that centres them. For 1023x767, 60% of 1023 is
// 613.8, so cx is 613, and half of 767 gives cy 383; then x is (1023 - 613) / 2 = 205 and y is
// (767 - 383) / 2 = 192.
TEST_P(FrameGeometry, TheFrameIsCentredAtSixtyByFiftyPercent) {
    const ScreenCase& c = GetParam();
    const VantrelRun run = run_vantrel({.script = {"dump d.json"}, .env = {{"VWM_SCREEN", c.screen}}});
    EXPECT_EQ(run.exit_status, 3) << run.standard_error;
    const auto dump = run.dump("d.json");
    const auto frame = find_window(dump["desktop"], "WC_FRAME", "VANTREL Version 1.0  ");
    ASSERT_TRUE(frame) << dump.dump(2);
    // Compares the whole object, so a missing or additional key in rect fails as well as a wrong
    // number.
    EXPECT_EQ((*frame)["rect"], (nlohmann::json{{"x", c.x}, {"y", c.y}, {"cx", c.cx}, {"cy", c.cy}}));
    EXPECT_TRUE((*frame)["visible"].get<bool>());
    // The new frame must be the active window and also come first in the window list.
    EXPECT_EQ(dump["active"], (*frame)["hwnd"]);
    EXPECT_EQ(dump["window_list"][0]["hwnd"], (*frame)["hwnd"]);
}

// 1023x767 and 64x64 are the rows where the rounding shows; 64 is also just above the 63 that
// BadSettingsAndScriptsStopBeforeAnyWindow expects to be refused.
INSTANTIATE_TEST_SUITE_P(Screens, FrameGeometry,
                         ::testing::Values(ScreenCase{"640x480", 128, 120, 384, 240},
                                           ScreenCase{"800x600", 160, 150, 480, 300},
                                           ScreenCase{"1024x768", 205, 192, 614, 384},
                                           ScreenCase{"1023x767", 205, 192, 613, 383},
                                           ScreenCase{"64x64", 13, 16, 38, 32}),
                         [](const auto& info) { return case_name(info.param.screen); });

// Because the script simply runs out, no teardown call may appear: the list of top-level calls has
// to stop at WinSetWindowPos.
TEST(Startup, TheTraceShowsEveryCallInOrderAndTheApplicationWritesNothing) {
    const VantrelRun run = run_vantrel({.script = {"wait"}});
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_EQ(run.standard_output, "");
    const auto lines = run.trace_lines();
    std::vector<std::string> top;  // calls of the main procedure itself: no indentation
    for (const auto& l : lines) {
        // The message loop's own two calls are left out, so the list does not depend on how many
        // messages arrive before the first idle.
        if (l.rfind("Win", 0) == 0 && l.rfind("WinGetMsg", 0) != 0 && l.rfind("WinDispatchMsg", 0) != 0) {
            top.push_back(l.substr(0, l.find('(')));
        }
    }
    EXPECT_EQ(top, (std::vector<std::string>{"WinInitialize", "WinCreateMsgQueue", "WinRegisterClass",
                                             "WinCreateStdWindow", "WinQuerySysValue", "WinQuerySysValue",
                                             "WinSetWindowPos"}));
    // Looks for one line with this start and this end, leaving the middle open for values the test
    // does not fix, such as the procedure's address. The size check comes first because the
    // subtraction in compare would otherwise wrap round on a shorter line.
    auto has = [&](const std::string& prefix, const std::string& suffix) {
        for (const auto& l : lines) {
            if (l.rfind(prefix, 0) == 0 && l.size() >= suffix.size() &&
                l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has("WinRegisterClass(0x0a000001, \"MainWndClass\", 0x", ", 0x20000004, 0) = 1"))
        << run.trace();
    // The result 0x00010001 is the frame's handle, which the WinSetWindowPos line below must use.
    EXPECT_TRUE(
        has("WinCreateStdWindow(0x00000001, 0x00000000, 0x00004c3f, \"MainWndClass\", "
            "\"VANTREL Version 1.0  \", 0x00000000, 0, 100, {0x",
            "}) = 0x00010001"))
        << run.trace();
    // The same rectangle as the 1024x768 row above, although VWM_SCREEN is not set here: that is
    // the size without a setting.
    EXPECT_TRUE(has("WinSetWindowPos(0x00010001, 0x00000003, 205, 192, 614, 384, 0x0000008f)", " = 1"));
    // The client paints through the three painting calls, nested one level.
    EXPECT_TRUE(has("  WinFillRect(0x", ", 0) = 1")) << run.trace();
    // Not indented, so no other procedure was in progress when this paint came.
    EXPECT_TRUE(has("MainWndProc(0x", ", 0x0023, 0x00000000, 0x00000000) = 0x00000000")) << run.trace();
}

// Comment and blank lines are accepted and do nothing. The end is reported in a single line that
// names the script.
TEST(Startup, TheEndOfTheScriptEndsTheProcessWithStatusThree) {
    const VantrelRun run = run_vantrel({.script = {"# nothing but a comment", "", "wait"}});
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_NE(run.standard_error.find("script.txt"), std::string::npos) << run.standard_error;
    EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1);
}

TEST(Startup, BadSettingsAndScriptsStopBeforeAnyWindow) {
    struct Case {
        const char* what;
        VantrelOptions options;
        const char* message_part;
    };
    const std::vector<Case> cases = {
        {"screen too small", {.script = {"wait"}, .env = {{"VWM_SCREEN", "63x480"}}}, "VWM_SCREEN"},
        {"screen junk", {.script = {"wait"}, .env = {{"VWM_SCREEN", "big"}}}, "VWM_SCREEN"},
        {"unknown operation", {.script = {"wait"}, .env = {{"VWM_FAIL", "WinFly"}}}, "WinFly"},
        {"bad script line", {.script = {"wait", "click 10"}}, "vantrel: script.txt:2: "},
        {"point off the screen", {.script = {"click 5000 10"}}, "vantrel: script.txt:1: "},
        {"unknown driver", {.script = {"wait"}, .env = {{"VWM_DRIVER", "vga"}}}, "VWM_DRIVER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VantrelRun run = run_vantrel(c.options);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.standard_error.find(c.message_part), std::string::npos) << run.standard_error;
        // One line, said as every message is.
        EXPECT_EQ(run.standard_error.rfind("vantrel: ", 0), 0u) << run.standard_error;
        EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
            << run.standard_error;
        EXPECT_EQ(run.trace().find("WinCreateStdWindow"), std::string::npos);
    }
}

// A local X display number no server has.
int unused_display_number() {
    int n = 159;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
        ++n;
    return n;
}

TEST(Startup, WithoutADisplayTheLineSaysWhatIsMissingAndWhatToSet) {
    const std::string unused = ":" + std::to_string(unused_display_number());
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"an X display no server has",
         {{"DISPLAY", unused}},
         {"cannot open DISPLAY=" + unused + ": no X server is running at " + unused +
          ", there is no socket " + "/tmp/.X11-unix/X" + unused.substr(1)}},
        {"no display at all",
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         {"neither DISPLAY nor WAYLAND_DISPLAY is set", "set DISPLAY to your X display",
          "or WAYLAND_DISPLAY to your Wayland compositor's socket"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VantrelRun run = run_vantrel({.env = c.env, .headless = false});
        const std::string& err = run.standard_error;
        EXPECT_EQ(err.rfind("vantrel: no display available (", 0), 0u) << err;
        for (const std::string& part : c.said)
            EXPECT_NE(err.find(part), std::string::npos) << err;
        EXPECT_NE(err.find("; set VWM_DRIVER=headless to run without one\n"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // No display is a failure the shell can see, before any window exists.
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.trace().find("WinCreateStdWindow"), std::string::npos);
    }
}

}  // namespace
}  // namespace vwm::test
