// Programs started through the tests' one helper, as they see it: every
// argument arrives as written, with no shell between to split, expand or
// run it, and the environment is the test's own with only the named
// variables set over it.
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace vwm::testing {
namespace {

// What the program writes; it must end by itself with status 0.
std::string output_of(const std::vector<std::string>& args,
                      const std::optional<std::vector<std::string>>& env = std::nullopt) {
    Launch launch;
    launch.args = args;
    launch.env = env;
    std::string out;
    EXPECT_EQ(run_to_end(launch, std::chrono::seconds(30), &out), 0) << args[0];
    return out;
}

// printf's view of its arguments: one a line.
std::string printed(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"printf", "%s\\n"};
    argv.insert(argv.end(), args.begin(), args.end());
    return output_of(argv);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ChildProcess, ArgumentsArriveAsWrittenWithNoShellBetween) {
    const std::vector<std::string> args = {"two words", "$HOME", "'quoted'", "a;b", "*", "`echo run`", ""};
    std::string expected;
    for (const std::string& a : args)
        expected += a + "\n";
    EXPECT_EQ(printed(args), expected);
}

TEST(ChildProcess, ALineOfWordsGivesOneArgumentAWord) {
    EXPECT_EQ(printed(words("  windowfocus --sync 42   key\talt+h ")),
              "windowfocus\n--sync\n42\nkey\nalt+h\n");
    EXPECT_TRUE(words(" \t ").empty());
}

TEST(ChildProcess, TheEnvironmentIsTheTestsOwnWithTheOverridesSet) {
    ::setenv("VWM_PROBE_KEPT", "kept", 1);
    ::setenv("VWM_PROBE_SET", "before", 1);
    const std::vector<std::string> env = lines_of(output_of(
        {"env"}, environment_with({"VWM_PROBE_SET=after", "VWM_PROBE_NEW=new", "VWM_PROBE_NEW=newer"})));
    ::unsetenv("VWM_PROBE_KEPT");
    ::unsetenv("VWM_PROBE_SET");
    const auto named = [&](const std::string& name) {
        std::vector<std::string> out;
        std::copy_if(env.begin(), env.end(), std::back_inserter(out),
                     [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
        return out;
    };
    EXPECT_EQ(named("VWM_PROBE_KEPT"), std::vector<std::string>{"VWM_PROBE_KEPT=kept"});
    EXPECT_EQ(named("VWM_PROBE_SET"), std::vector<std::string>{"VWM_PROBE_SET=after"});
    EXPECT_EQ(named("VWM_PROBE_NEW"), std::vector<std::string>{"VWM_PROBE_NEW=newer"});
    EXPECT_EQ(named("PATH").size(), 1u);
}

}  // namespace
}  // namespace vwm::testing
