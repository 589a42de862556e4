// A user's session with build/vantrel: closing the window asks first, No
// keeps it, Yes ends it with status 1 (0 when WinTerminate fails); the
// screen looks as its reference pictures.
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/image_compare.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

// Wrapping the macro in std::string first makes each + join strings.
std::string reference(const std::string& name) {
    return std::string(E2E_REFERENCE_DIR) + "/" + name;
}

// Counts matching lines, not matches: find's result becomes a bool, so a line holding the part
// twice still adds one. Expecting 0 or 1 therefore says how many trace lines show a call.
int count(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const auto& l : lines)
        n += l.find(part) != std::string::npos;
    return n;
}

// The picture is taken between the question and its answer, so it holds the open box. The dump
// comes last and shows what the answer left behind.
TEST(Session, ClosingAndAnsweringNoKeepsTheWindow) {
    const VantrelRun run =
        run_vantrel({.script = {"key Alt+F4", "screenshot question.png", "key n", "dump d.json"}});
    EXPECT_EQ(run.exit_status, 3) << "still running when the script ends";
    const auto frame = find_window(run.dump("d.json")["desktop"], "WC_FRAME", "VANTREL Version 1.0  ");
    ASSERT_TRUE(frame);
    EXPECT_TRUE((*frame)["visible"].get<bool>());
    EXPECT_TRUE((*frame)["enabled"].get<bool>());
    EXPECT_EQ(count(run.trace_lines(), "WinMessageBox(0x00000001, "), 1);
    // Both texts, the style and the result are searched for as one piece, so the 7 has to belong
    // to this very question and not to another call.
    EXPECT_EQ(
        count(run.trace_lines(), "\"Are you sure you want to exit?\", \"Exit Dialog\", 0, 0x00004014) = 7"),
        1);
    // Answering Yes posts exactly one message, as SessionEnd checks. None at all here shows that
    // No did not start the ending.
    EXPECT_EQ(count(run.trace_lines(), "WinPostMsg("), 0);
    EXPECT_TRUE(png_matches_reference((run.dir / "question.png").string(), reference("exit_question.png")));
}

struct NoCase {
    // Names the case in the test's output, through case_name.
    const char* what;
    const char* ask;     // what brings up the exit question
    const char* answer;  // what answers it without ending the run
};

class AnsweringNo : public ::testing::TestWithParam<NoCase> {};

// Each case is one step that asks and one that answers. All must leave the same state as a plain
// No: the main window visible and enabled, the box gone, and the script running on to its end.
TEST_P(AnsweringNo, KeepsTheWindowAndTheRunGoesOn) {
    const NoCase& c = GetParam();
    const VantrelRun run = run_vantrel({.script = {c.ask, c.answer, "dump d.json"}});
    EXPECT_EQ(run.exit_status, 3) << "still running when the script ends";
    const auto frame = find_window(run.dump("d.json")["desktop"], "WC_FRAME", "VANTREL Version 1.0  ");
    ASSERT_TRUE(frame);
    EXPECT_TRUE((*frame)["visible"].get<bool>());
    // Catches a box that goes away but leaves its owner disabled.
    EXPECT_TRUE((*frame)["enabled"].get<bool>());
    // The box and the main window are both WC_FRAME, so only the title tells them apart.
    EXPECT_FALSE(find_window(run.dump("d.json")["desktop"], "WC_FRAME", "Exit Dialog"))
        << "the question is gone";
    // Exactly one such line: in HostCloseTwice the second close has to answer the open question
    // with 7, not lead to another one answered the same way.
    EXPECT_EQ(
        count(run.trace_lines(), "\"Are you sure you want to exit?\", \"Exit Dialog\", 0, 0x00004014) = 7"),
        1)
        << "MBID_NO";
    EXPECT_EQ(count(run.trace_lines(), "WinPostMsg("), 0);
}

// The question has Yes and No but no Cancel: Escape and closing it answer No.
INSTANTIATE_TEST_SUITE_P(Ways, AnsweringNo,
                         ::testing::Values(NoCase{"n", "key Alt+F4", "key n"},
                                           NoCase{"Escape", "key Alt+F4", "key Escape"},
                                           NoCase{"AltF4OnTheQuestion", "key Alt+F4", "key Alt+F4"},
                                           NoCase{"HostCloseOnTheQuestion", "key Alt+F4", "close"},
                                           NoCase{"HostCloseAsksThenEscape", "close", "key Escape"},
                                           NoCase{"HostCloseTwice", "close", "close"}),
                         [](const auto& info) { return case_name(info.param.what); });

struct EndCase {
    const char* what;
    std::vector<std::string> script;
    // The operation to put into VWM_FAIL. It must not be null, because the test reads its first
    // character; an empty text leaves the setting out.
    const char* fail;
    int exit_status;
};

class SessionEnd : public ::testing::TestWithParam<EndCase> {};

// Whatever brings up the question, a Yes must lead to the same single post and the same last three
// trace lines. The exit status then repeats what WinTerminate returned: 1 normally, 0 when it is
// made to fail.
TEST_P(SessionEnd, YesEndsTheRunWithWinTerminatesResult) {
    const EndCase& c = GetParam();
    VantrelOptions options{.script = c.script};
    if (*c.fail)
        options.env["VWM_FAIL"] = c.fail;
    const VantrelRun run = run_vantrel(options);
    EXPECT_EQ(run.exit_status, c.exit_status) << run.standard_error;
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(run.standard_error, "");
    const auto lines = run.trace_lines();
    EXPECT_EQ(count(lines, "WinPostMsg(0x00010001, 0x002a, 0x00000000, 0x00000000) = 1"), 1);
    // The quit ends the loop undispatched, then the teardown runs in order.
    ASSERT_GE(lines.size(), 3u);
    // The size check above keeps size() - 3 from wrapping round on a short trace. rfind with
    // position 0 is a prefix test, so this line may carry more text after the 1, while the two
    // after it must match whole.
    EXPECT_EQ(lines[lines.size() - 3].rfind("WinDestroyWindow(0x00010001) = 1", 0), 0u)
        << lines[lines.size() - 3];
    EXPECT_EQ(lines[lines.size() - 2], "WinDestroyMsgQueue(0x0b000001) = 1");
    // The expected result comes from the exit status: a case with status 1 needs "= 1" as the end
    // of the trace, the failing one "= 0".
    EXPECT_EQ(lines.back(), std::string("WinTerminate(0x0a000001) = ") + (c.exit_status ? "1" : "0"));
}

// GoogleTest accepts only letters, digits and underscores in these names, and the texts have
// spaces, + and an apostrophe, hence case_name. File Exit answers with Enter where the others use
// y, so it also covers Enter standing for Yes.
INSTANTIATE_TEST_SUITE_P(
    Ways, SessionEnd,
    ::testing::Values(EndCase{"Alt+F4", {"key Alt+F4", "key y"}, "", 1},
                      EndCase{"File Exit", {"key Alt+F", "key e", "key Enter"}, "", 1},
                      EndCase{"system menu Close", {"key Alt+Space", "key c", "key y"}, "", 1},
                      EndCase{"the host's close button", {"close", "key y"}, "", 1},
                      EndCase{"WinTerminate fails", {"key Alt+F4", "key y"}, "WinTerminate", 0}),
    [](const auto& info) { return case_name(info.param.what); });

// Two dumps from one run, before and after the About box was shown and closed, tell loading at the
// start from loading on demand.
TEST(Session, TheMenuIsPreloadedTheDialogLoadedWhenFirstAskedFor) {
    const VantrelRun run = run_vantrel(
        {.script = {"dump start.json", "key Alt+H", "key a", "key Enter", "dump after_about.json"}});
    EXPECT_EQ(run.exit_status, 3);
    // (type, id) -> loaded, in the dump's resource list.
    const auto loaded = [&](const std::string& dump, int type, int id) {
        // The parsed dump needs a name: looping directly over a member of the temporary would
        // leave the loop with a dangling reference.
        const nlohmann::json all = run.dump(dump);
        for (const auto& r : all["resources"]) {
            if (r["type"] == type && r["id"] == id)
                return r["loaded"].get<bool>() ? 1 : 0;
        }
        // Differs from 0, so a resource missing from the list fails even where "not loaded" is
        // expected, as for {11, 1, 0, 0}.
        return -1;  // not listed
    };
    struct Case {
        int type, id;
        // 1 for loaded, 0 for listed but not loaded.
        int at_start, after_about;
    };
    for (const Case& c : {Case{3, 100, 1, 1},    // the menu: preloaded
                          Case{1, 100, 1, 1},    // the icon: asked for by the frame at creation
                          Case{4, 900, 0, 1},    // the About dialog: on its first showing
                          Case{11, 1, 0, 0}}) {  // the dialog-include record: never read
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.id));
        EXPECT_EQ(loaded("start.json", c.type, c.id), c.at_start);
        EXPECT_EQ(loaded("after_about.json", c.type, c.id), c.after_about);
    }
}

// The second picture is taken after Alt+F, with the pulldown open over the same window.
TEST(Session, TheMainWindowLooksAsItsReference) {
    const VantrelRun run =
        run_vantrel({.script = {"screenshot main.png", "key Alt+F", "screenshot file.png"}});
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_TRUE(png_matches_reference((run.dir / "main.png").string(), reference("main_window.png")));
    EXPECT_TRUE(png_matches_reference((run.dir / "file.png").string(), reference("file_pulldown.png")));
}

// Needs two runs: the first only finds out where the box appears, the second drags it from there.
// This relies on the box coming up at the same place both times.
TEST(Session, WhatTheMovedQuestionUncoversIsPaintedByANestedCall) {
    // Drag the question box by its title bar, 100 pixels to the left.
    const VantrelRun probe = run_vantrel({.script = {"key Alt+F4", "dump d.json"}});
    const auto box = find_window(probe.dump("d.json")["desktop"], "WC_FRAME", "Exit Dialog");
    ASSERT_TRUE(box);
    // Searched inside the box, not from the desktop, where another frame's title bar could be
    // found first.
    const auto title = find_window(*box, "WC_TITLEBAR");
    ASSERT_TRUE(title);
    // The middle of the title bar: with x 300 and cx 200 the press is at 400 and the release at
    // 300.
    const int x = (*title)["rect"]["x"].get<int>() + (*title)["rect"]["cx"].get<int>() / 2;
    const int y = (*title)["rect"]["y"].get<int>() + (*title)["rect"]["cy"].get<int>() / 2;
    const auto at = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };
    const VantrelRun run =
        run_vantrel({.script = {"key Alt+F4", "press " + at(x, y), "move " + at(x - 100, y),
                                "release " + at(x - 100, y), "key y"}});
    // The y still reaches the question after the move and ends the run in the usual way.
    EXPECT_EQ(run.exit_status, 1);
    // Inside the open box (its call not yet written), MainWndProc paints
    // what the box uncovered: indented, before the WinMessageBox line.
    const auto lines = run.trace_lines();
    // Zero also stands for "not found". That is unambiguous, because the start-up calls are traced
    // before any question can be asked.
    std::size_t box_line = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("WinMessageBox(") != std::string::npos)
            box_line = i;
    }
    ASSERT_GT(box_line, 0u);
    bool nested_paint = false;
    // A call's line is written when it returns, so whatever ran inside the box stands above its
    // line. Looking further down would accept paints that came after it.
    for (std::size_t i = 0; i < box_line; ++i) {
        const auto& l = lines[i];
        // One procedure is in progress: MainWndProc for the WM_CLOSE that asked.
        if (l.rfind("  MainWndProc(", 0) == 0 && l.find(", 0x0023, ") != std::string::npos)
            nested_paint = true;
    }
    EXPECT_TRUE(nested_paint) << run.trace();
}

}  // namespace
}  // namespace vwm::test
