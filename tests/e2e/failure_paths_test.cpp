// The application's failure paths, reached by making operations fail.
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

struct FailCase {
    const char* fail;
    int exit_status;
    const char* trace_part;                      // a line (or its part) that must appear
    std::vector<std::string> script = {"wait"};  // what reaches the failing call
};

class FailurePaths : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailurePaths, TheApplicationGoesOnAndEndsWithWinTerminatesResult) {
    const FailCase& c = GetParam();
    const VantrelRun run = run_vantrel({.script = c.script, .env = {{"VWM_FAIL", c.fail}}});
    EXPECT_EQ(run.exit_status, c.exit_status) << run.standard_error << run.trace();
    EXPECT_NE(run.trace().find(c.trace_part), std::string::npos) << run.trace();
    // The teardown always runs in full.
    const std::string trace = run.trace();
    const auto destroy = trace.find("WinDestroyWindow(");
    const auto queue = trace.find("WinDestroyMsgQueue(");
    const auto terminate = trace.find("WinTerminate(");
    if (c.exit_status != 3) {
        EXPECT_LT(destroy, queue);
        EXPECT_LT(queue, terminate);
        EXPECT_NE(terminate, std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FailurePaths,
    ::testing::Values(
        // No frame: the loop is skipped and the teardown gets the null handle.
        FailCase{"WinCreateStdWindow", 1, "WinDestroyWindow(0x00000000) = 0"},
        FailCase{"WinCreateStdWindow,WinTerminate", 0, "WinTerminate(0x0a000001) = 0"},
        // Registration refused: frame flags 0, and no client class, so no frame.
        FailCase{"WinRegisterClass", 1,
                 "WinCreateStdWindow(0x00000001, 0x00000000, 0x00000000, \"MainWndClass\""},
        FailCase{"WinInitialize", 0, "WinCreateMsgQueue(0x00000000, 0) = 0x00000000"},
        FailCase{"WinCreateMsgQueue", 1, "WinCreateStdWindow("},
        // A failed WinGetMsg that still fetched a message does not end the loop.
        FailCase{"WinGetMsg@1", 3, "WinGetMsg(0x0a000001, {0x00000001, 0x0023"},
        // Sizes of 0: the frame is placed with no size, and the run goes on.
        FailCase{"WinQuerySysValue", 3, "WinSetWindowPos(0x00010001, 0x00000003, 0, 0, 0, 0, "},
        FailCase{"WinSetWindowPos", 3,
                 "WinSetWindowPos(0x00010001, 0x00000003, 205, 192, 614, "
                 "384, 0x0000008f) = 0"},
        // OK cannot end the About box: it stays, and so does the run.
        FailCase{"WinDismissDlg",
                 3,
                 "    WinDismissDlg(0x00010008, 0) = 0",
                 {"key Alt+H", "key a", "key Enter", "key Enter"}},
        // MBID_ERROR is not Yes: the application goes on.
        FailCase{"WinMessageBox", 3, "\"Exit Dialog\", 0, 0x00004014) = 65535", {"key Alt+F4", "key y"}},
        // Yes posts WM_QUIT, which cannot be posted: the window stays.
        FailCase{"WinPostMsg",
                 3,
                 "WinPostMsg(0x00010001, 0x002a, 0x00000000, 0x00000000) = 0",
                 {"key Alt+F4", "key y"}}),
    [](const auto& info) { return case_name(info.param.fail); });

}  // namespace
}  // namespace vwm::test
