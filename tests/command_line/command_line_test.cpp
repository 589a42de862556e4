/*
 * Runs read_command_line on string streams instead of the real standard output and error, then
 * checks the status it returns and the text left in each stream. The list of settings in the help
 * is held against the names parse_settings really asks for, gathered by a lookup that records each
 * request. Two helpers carry this: one fetches the help text, the other picks the setting names
 * out of it.
 */
#include "api/command_line.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "automation/settings.h"

namespace vwm {
namespace {

constexpr ProgramIdentity kIdentity{"prog", "PROG", "9.8", "A program for the tests."};

std::string help_text() {
    const std::vector<std::string_view> args{"--help"};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(read_command_line(args, kIdentity, out, err), 0);
    EXPECT_EQ(err.str(), "");
    return out.str();
}

// The VWM_ names at the start of the help's setting lines.
std::set<std::string> names_in_help() {
    std::set<std::string> names;
    std::istringstream lines(help_text());
    // Two spaces, the name, then a space and some description: "  VWM_ABC  text" yields VWM_ABC. A
    // name with a digit, or a line without a description, is not counted.
    const std::regex setting_line(R"(^  (VWM_[A-Z_]+) +\S.*)");
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, setting_line))
            names.insert(match[1]);
    }
    return names;
}

TEST(CommandLine, TheHelpListsExactlyTheSettingsThePlatformReads) {
    std::set<std::string> read;
    const EnvLookup watching = [&read](const std::string& name) -> std::optional<std::string> {
        if (name.rfind("VWM_", 0) == 0)
            read.insert(name);
        // Each name is answered as unset, so parsing has to succeed on defaults alone; a setting
        // read only when another is set would not be recorded.
        return std::nullopt;
    };
    std::string error;
    ASSERT_TRUE(parse_settings(watching, &error)) << error;
    // Two empty sets would compare equal, so the lookup must have been used at all.
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(names_in_help(), read);
}

TEST(CommandLine, TheHelpNamesTheProgramAndEveryExitStatus) {
    const std::string help = help_text();
    EXPECT_EQ(help.rfind("PROG 9.8\nA program for the tests.\n", 0), 0u) << help;
    EXPECT_NE(help.find("usage: prog [--help | --version]"), std::string::npos) << help;
    // The newline and indent tie each status to the start of a line, and the space after it keeps
    // "1" from matching "128+N".
    for (const char* status : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  4 ", "\n  128+N "})
        EXPECT_NE(help.find(status), std::string::npos) << status << " in\n" << help;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
}

TEST(CommandLine, NoArgumentsStartTheApplication) {
    std::ostringstream out;
    std::ostringstream err;
    // No value means carry on, which differs from status 0, where the program has answered and is
    // done.
    EXPECT_EQ(read_command_line({}, kIdentity, out, err), std::nullopt);
    EXPECT_EQ(out.str() + err.str(), "");
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenIsAnErrorNotASuccess) {
    for (const std::string_view arg : {"--help", "--version"}) {
        const std::vector<std::string_view> args{arg};
        std::ostringstream out;
        out.setstate(std::ios::badbit);  // as a full disk or a closed pipe leaves it
        std::ostringstream err;
        EXPECT_EQ(read_command_line(args, kIdentity, out, err), 2) << arg;
        EXPECT_EQ(err.str().rfind("prog: cannot write to standard output", 0), 0u) << err.str();
    }
}

}  // namespace
}  // namespace vwm
