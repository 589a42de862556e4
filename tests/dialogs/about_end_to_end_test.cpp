// The About box in the real program: build/vantrel on the headless driver,
// driven by input scripts through Help > About... and File > Exit > Yes.
#include <gtest/gtest.h>

#include "controls/frame/metrics.h"
#include "e2e/vantrel_runner.h"
#include "gfx/font.h"
#include "support/image_compare.h"

namespace vwm::test {
namespace {

// The open dialog's frame in a dump: the top-level WC_FRAME with id 900.
std::optional<nlohmann::json> about_frame(const nlohmann::json& dump) {
    // Looks at the desktop's direct children and no deeper. The match is returned by value, so it
    // stays usable when the dump passed in was a temporary.
    for (const auto& top : dump.at("desktop").at("children")) {
        if (top.at("class") == "WC_FRAME" && top.at("id") == 900)
            return top;
    }
    return std::nullopt;
}

// Counts lines, not occurrences: a line that contains the part twice still adds one.
int count_lines(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& l : lines)
        n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// Alt+H opens the Help menu and the letter picks About. A wait follows each key, so the next one
// meets the menu or box that the last one opened.
const std::vector<std::string> kOpenAbout = {"wait", "key Alt+H", "wait", "key a", "wait"};
const std::vector<std::string> kExitYes = {"key Alt+F", "wait", "key e", "wait", "key y", "wait"};

// Joins the parts in the order given, so the shared key sequences can be mixed with a test's own
// steps.
std::vector<std::string> script(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The parameter is the screen size the program is started with.
class AboutEndToEndTest : public ::testing::TestWithParam<Size> {};

TEST_P(AboutEndToEndTest, AboutOpensAtItsPlaceClosesOnOkAndTheExitStatusIsStillOne) {
    const Size screen = GetParam();
    VantrelOptions options;
    options.env["VWM_SCREEN"] = std::to_string(screen.cx) + "x" + std::to_string(screen.cy);
    // The first dump and the screenshot are taken while the box is up. Enter then chooses OK, and
    // the second dump shows the desktop without it. The exit keys come last, because the run has
    // to end before its files are read.
    options.script =
        script({kOpenAbout,
                {"dump open.json", "screenshot open.png", "key Enter", "wait", "dump closed.json"},
                kExitYes});
    const VantrelRun run = run_vantrel(options);
    // Status 1 is the expected result of a normal run here, so it does not signal a failure.
    EXPECT_EQ(run.exit_status, 1) << run.standard_error;

    std::string error;
    // The expected position is worked out from the font's dialog units instead of fixed pixels, so
    // the same checks hold for each screen size.
    const auto font = gfx::Font::system("", &error);
    ASSERT_TRUE(font) << error;
    const auto frame = about_frame(run.dump("open.json"));
    ASSERT_TRUE(frame) << "the About box is open";
    EXPECT_EQ(frame->at("text"), "About");
    const auto& rect = frame->at("rect");
    EXPECT_EQ(rect.at("x"), font->du_to_px_x(170));
    EXPECT_EQ(rect.at("y"), font->du_to_px_y(110));
    EXPECT_EQ(rect.at("cx"), font->du_to_px_x(198));
    // The 74 units cover the dialog's inside, and the frame adds its title bar on top of that. The
    // width has no such addition.
    EXPECT_EQ(rect.at("cy"), font->du_to_px_y(74) + controls::FrameMetrics::for_font(*font).title_height);
    EXPECT_FALSE(about_frame(run.dump("closed.json"))) << "OK closed it";

    const std::vector<std::string> trace = run.trace_lines();
    EXPECT_EQ(count_lines(trace, "WinDlgBox(0x00000001, "), 1);
    // Matches the tail of the call's line: the dialog id 900, a null last argument and the result
    // 0.
    EXPECT_EQ(count_lines(trace, ", 0, 900, 0x00000000) = 0"), 1) << "WinDlgBox returns 0";
    EXPECT_EQ(count_lines(trace, "WinDismissDlg("), 1);
    // The reference image was made for this one size; the other sizes rely on the checks above.
    if (screen == Size{1024, 768}) {
        EXPECT_TRUE(png_matches_reference((run.dir / "open.png").string(),
                                          std::string(DIALOGS_REFERENCE_DIR) + "/about_in_vantrel.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, AboutEndToEndTest,
                         ::testing::Values(Size{640, 480}, Size{1024, 768}, Size{1600, 1200}),
                         [](const auto& info) {
                             // Gives names such as 640x480, made of letters and digits as
                             // GoogleTest requires.
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });

// Opens the box twice in one run. The first is left by Alt+F4 after Escape had no effect, the
// second by Space on OK.
TEST(AboutEndToEnd, EscapeLeavesItOpenAltF4ClosesItAndItOpensAgain) {
    VantrelOptions options;
    options.script = script(
        {kOpenAbout,
         {"key Escape", "wait", "dump after_escape.json", "key Alt+F4", "wait", "dump after_close.json"},
         kOpenAbout,
         {"dump reopened.json", "key Space", "wait"},
         kExitYes});
    const VantrelRun run = run_vantrel(options);
    EXPECT_EQ(run.exit_status, 1) << run.standard_error;
    const auto first = about_frame(run.dump("after_escape.json"));
    ASSERT_TRUE(first) << "Escape leaves the box open";
    EXPECT_FALSE(about_frame(run.dump("after_close.json"))) << "Alt+F4 closes it";
    const auto second = about_frame(run.dump("reopened.json"));
    ASSERT_TRUE(second);
    EXPECT_NE(first->at("hwnd"), second->at("hwnd")) << "a new dialog each time";

    const std::vector<std::string> trace = run.trace_lines();
    // The procedure gets many messages and their number is not fixed, so it is enough that it was
    // called.
    EXPECT_EQ(count_lines(trace, "AboutDlgProc(") > 0, true);
    // 0x0020 is WM_COMMAND and 0x00000002 is DID_CANCEL. Escape is pressed once in the script, so
    // one line is expected.
    EXPECT_EQ(count_lines(trace, ", 0x0020, 0x00000002, "), 1) << "Escape's DID_CANCEL reaches the procedure";
    EXPECT_EQ(count_lines(trace, ", 0x0029, 0x00000000, 0x00000000) = 0x00000000"), 1)
        << "Alt+F4 arrives as WM_CLOSE";
    // One dismissal for each of the two boxes; Escape must not add a third.
    EXPECT_EQ(count_lines(trace, "WinDismissDlg("), 2);
}

}  // namespace
}  // namespace vwm::test
