// The application's failure paths, reached by making operations fail.
#include <gtest/gtest.h>

#include "vantrel_runner.h"

namespace vwm::test {
namespace {

struct FailCase {
    const char* fail;
    int exit_status;
    const char* trace_part;  // a line (or its start) that must appear
};

class FailurePaths : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailurePaths, TheApplicationGoesOnAndEndsWithWinTerminatesResult) {
    const FailCase& c = GetParam();
    const VantrelRun run = run_vantrel({.script = {"wait"}, .env = {{"VWM_FAIL", c.fail}}});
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

INSTANTIATE_TEST_SUITE_P(Operations, FailurePaths,
                         ::testing::Values(
                             // No frame: the loop is skipped and the teardown gets the null handle.
                             FailCase{"WinCreateStdWindow", 1, "WinDestroyWindow(0x00000000) = 0"},
                             FailCase{"WinCreateStdWindow,WinTerminate", 0, "WinTerminate(0x0a000001) = 0"},
                             // Registration refused: frame flags 0, and no client class, so no frame.
                             FailCase{
                                 "WinRegisterClass", 1,
                                 "WinCreateStdWindow(0x00000001, 0x00000000, 0x00000000, \"MainWndClass\""},
                             FailCase{"WinInitialize", 0, "WinCreateMsgQueue(0x00000000, 0) = 0x00000000"},
                             FailCase{"WinCreateMsgQueue", 1, "WinCreateStdWindow("},
                             // A failed WinGetMsg that still fetched a message does not end the loop.
                             FailCase{"WinGetMsg@1", 3, "WinGetMsg(0x0a000001, {0x00000001, 0x0023"}));

}  // namespace
}  // namespace vwm::test
