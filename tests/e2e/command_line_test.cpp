// vantrel's command line: what each argument list answers, on which stream,
// with which status, and that no window is ever created for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

// Runs vantrel with a given argument list and compares its exit status and both output streams
// with the expected ones. Each ArgumentCase goes through one parameterised test, which also checks
// that the operation trace stays empty and that the script left no file. Two separate tests look
// at the layout of the help text and at a bad setting in the environment.
struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out_starts;  // standard output begins with this ("" : must be empty)
    std::string err;         // the whole of standard error
};

class CommandLine : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLine, AnswersWithoutStartingTheApplication) {
    const ArgumentCase& c = GetParam();
    // The script's one command would write never.json, so the missing file below shows that the
    // script was not run.
    const VantrelRun run = run_vantrel({.script = {"dump never.json"}, .args = c.args});
    EXPECT_EQ(run.exit_status, c.status) << run.standard_error;
    // Every string begins with the empty one, so a case that expects no output needs an exact
    // comparison. Otherwise rfind from position 0 looks for the prefix at the very start only.
    if (c.out_starts.empty())
        EXPECT_EQ(run.standard_output, "");
    else
        EXPECT_EQ(run.standard_output.rfind(c.out_starts, 0), 0u) << run.standard_output;
    EXPECT_EQ(run.standard_error, c.err);
    // Not one operation was called and the script never ran.
    EXPECT_EQ(run.trace(), "");
    EXPECT_FALSE(std::filesystem::exists(run.dir / "never.json"));
}

const std::string kSeeHelp = "; see vantrel --help\n";

// The first argument decides: an unknown one is reported even if --help follows, while a known one
// followed by anything is refused with status 2 and names both. Control bytes are echoed as
// visible escapes, so ESC and newline come out as the characters \x1b and \n and the message stays
// on one line.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(
        ArgumentCase{"Help", {"--help"}, 0, "VANTREL 1.0\nA small desktop application", ""},
        ArgumentCase{"ShortHelp", {"-h"}, 0, "VANTREL 1.0\nA small desktop application", ""},
        ArgumentCase{"Version", {"--version"}, 0, "VANTREL 1.0\n", ""},
        ArgumentCase{"UnknownOption", {"--bogus"}, 2, "", "vantrel: unknown argument '--bogus'" + kSeeHelp},
        ArgumentCase{"AFileName", {"file.txt"}, 2, "", "vantrel: unknown argument 'file.txt'" + kSeeHelp},
        ArgumentCase{"HelpWithOneDash", {"-help"}, 2, "", "vantrel: unknown argument '-help'" + kSeeHelp},
        ArgumentCase{
            "HelpWithAValue", {"--help=all"}, 2, "", "vantrel: unknown argument '--help=all'" + kSeeHelp},
        ArgumentCase{"EmptyArgument", {""}, 2, "", "vantrel: unknown argument ''" + kSeeHelp},
        ArgumentCase{"DoubleDash", {"--"}, 2, "", "vantrel: unknown argument '--'" + kSeeHelp},
        ArgumentCase{"TerminalControlBytes",
                     {"\x1b[2J\n"},
                     2,
                     "",
                     "vantrel: unknown argument '\\x1b[2J\\n'" + kSeeHelp},
        ArgumentCase{"VersionThenMore",
                     {"--version", "extra"},
                     2,
                     "",
                     "vantrel: unexpected argument 'extra' after '--version'" + kSeeHelp},
        ArgumentCase{"HelpThenVersion",
                     {"--help", "--version"},
                     2,
                     "",
                     "vantrel: unexpected argument '--version' after '--help'" + kSeeHelp},
        ArgumentCase{
            "UnknownThenHelp", {"extra", "--help"}, 2, "", "vantrel: unknown argument 'extra'" + kSeeHelp}),
    CaseNamed{});

TEST(CommandLineHelp, ListsTheSettingsAndTheExitStatusesOneLineEach) {
    const VantrelRun run = run_vantrel({.args = {"--help"}});
    ASSERT_EQ(run.exit_status, 0);
    const std::string& help = run.standard_output;
    // The leading newline and two spaces tie each name to the start of a line, and the padding to
    // twelve characters fixes the column where its description begins. Realigning the help text
    // therefore breaks this test; changing the order of the lines does not.
    for (const char* line : {"\n  VWM_DRIVER  ", "\n  VWM_SCREEN  ", "\n  VWM_SCALE   ", "\n  VWM_FONT    ",
                             "\n  VWM_GRAB    ", "\n  VWM_SCRIPT  ", "\n  VWM_TRACE   ", "\n  VWM_RECORD  ",
                             "\n  VWM_FAIL    ", "\nExit status:\n", "\n  1           ", "\n  0           ",
                             "\n  2           ", "\n  3           ", "\n  4           ", "\n  128+N       "})
        EXPECT_NE(help.find(line), std::string::npos) << line << " in\n" << help;
}

TEST(CommandLineHelp, IsReadBeforeTheSettingsSoABadOneDoesNotStopIt) {
    // The command line is read before the settings: --help still answers.
    const VantrelRun run = run_vantrel({.env = {{"VWM_SCREEN", "huge"}}, .args = {"--version"}});
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    // The whole output is compared here, so a complaint about the setting on this stream would
    // fail the test.
    EXPECT_EQ(run.standard_output, "VANTREL 1.0\n");
}

}  // namespace
}  // namespace vwm::test
