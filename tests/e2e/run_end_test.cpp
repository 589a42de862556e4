// How a run of build/vantrel ends from outside the application: a signal,
// or a run that never becomes idle again, so its script can never go on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "support/case_name.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

struct SignalCase {
    const char* name;
    int signal_number;
    int exit_status;
};

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

// The test itself runs with the signal ignored and blocked, as under nohup
// or in a shell's background: VANTREL must not inherit either.
class IgnoredHere {
  public:
    explicit IgnoredHere(int signal_number) : signal_number_(signal_number) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(signal_number, &ignore, &old_action_);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, signal_number);
        sigprocmask(SIG_BLOCK, &blocked, &old_mask_);
    }
    ~IgnoredHere() {
        sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
        sigaction(signal_number_, &old_action_, nullptr);
    }
    IgnoredHere(const IgnoredHere&) = delete;
    IgnoredHere& operator=(const IgnoredHere&) = delete;

  private:
    int signal_number_;
    struct sigaction old_action_ {};
    sigset_t old_mask_{};
};

// The signal comes while the About box is open and a screenshot is half
// written into a pipe that nobody reads: the process is busy, with trace
// lines buffered.
TEST_P(EndingSignal, EndsWithOneHundredTwentyEightPlusNAfterTheTraceIsWritten) {
    const SignalCase& c = GetParam();
    const IgnoredHere ignored(c.signal_number);
    RunningVantrel running = start_vantrel(
        {.script = {"key Alt+H", "key a", "screenshot pipe.png", "key Enter"}, .fifos = {"pipe.png"}});
    ASSERT_TRUE(running.started()) << running.start_error;
    const int pipe = open((running.run.dir / "pipe.png").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    // A picture of the screen is much larger than the smallest pipe: the writer stays blocked.
    fcntl(pipe, F_SETPIPE_SZ, 4096);
    pollfd readable{pipe, POLLIN, 0};
    ASSERT_EQ(poll(&readable, 1, 60'000), 1) << "the screenshot never started";
    running.process->kill(c.signal_number);
    const VantrelRun run = finish_vantrel(running);
    close(pipe);

    EXPECT_EQ(run.killed_by_signal, 0) << "it ends itself, with the status a shell expects";
    EXPECT_EQ(run.exit_status, c.exit_status) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    const std::string trace = run.trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n') << "only whole lines";
    EXPECT_NE(trace.find("WinSetWindowPos(0x00010001, "), std::string::npos) << "the start-up is there";
    EXPECT_NE(trace.find("AboutDlgProc("), std::string::npos) << "and what the About box did";
    EXPECT_EQ(trace.find("WinDismissDlg("), std::string::npos) << "nothing after the signal";
    EXPECT_EQ(trace.find("WinTerminate("), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT, 130},
                                           SignalCase{"SIGTERM", SIGTERM, 143},
                                           SignalCase{"SIGHUP", SIGHUP, 129}),
                         CaseNamed{});

TEST(NoIdle, AScriptedRunThatNeverBecomesIdleEndsWithStatusThree) {
    struct Case {
        const char* what;
        VantrelOptions options;
    };
    // A failing WinDispatchMsg never validates the desktop's paint: WM_PAINT comes back for ever.
    const std::vector<Case> cases = {
        {"with a script",
         {.script = {"key Alt+F4", "key y"}, .env = {{"VWM_FAIL", "WinDispatchMsg"}}, .trace = false}},
        {"headless without one", {.env = {{"VWM_FAIL", "WinDispatchMsg"}}, .trace = false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VantrelRun run = run_vantrel(c.options);
        EXPECT_EQ(run.exit_status, 3);
        EXPECT_NE(run.standard_error.find("no idle in 100000 messages"), std::string::npos)
            << run.standard_error;
        EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
            << run.standard_error;
    }
}

TEST(NoIdle, TheTraceOfSuchARunEndsWhereItStopped) {
    const VantrelRun run = run_vantrel({.script = {"wait"}, .env = {{"VWM_FAIL", "WinDispatchMsg"}}});
    EXPECT_EQ(run.exit_status, 3);
    const auto lines = run.trace_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("WinDispatchMsg(0x0a000001, {0x00000001, 0x0023", 0), 0u) << lines.back();
}

}  // namespace
}  // namespace vwm::test
