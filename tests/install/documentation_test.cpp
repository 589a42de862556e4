// The launcher entry, the AppStream metadata and the manual page as Debian's
// own checkers see them, and the manual, `vantrel --help` and the README
// telling the same settings and exit statuses.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "installation.h"

namespace vwm::test {
namespace {

using Names = std::set<std::string>;

#define SKIP_WITHOUT(tool) \
    if (!have_tool(tool))  \
    GTEST_SKIP() << tool << " is not installed (see scripts/install-deps.sh --test)"

// The value of `key` in the [Desktop Entry] group.
std::string desktop_value(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "";
}

TEST(Documentation, TheLauncherEntryIsValidAndStartsTheInstalledProgramWithItsIcon) {
    SKIP_WITHOUT("desktop-file-validate");
    const Installation installation = install_build("desktop");
    ASSERT_TRUE(installation.ok()) << installation.result.err;
    const CommandResult check =
        run_command("desktop-file-validate " + shell_word(installation.at(kDesktopEntry)));
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out + check.err, "");
    const std::string entry = read_text(installation.at(kDesktopEntry));
    EXPECT_EQ(desktop_value(entry, "Exec"), installation.at(kProgram).filename().string());
    EXPECT_EQ(desktop_value(entry, "Icon"), installation.at(kIcon).stem().string());
    EXPECT_EQ(desktop_value(entry, "Terminal"), "false");
    // What the native display names its windows by, so docks group them under the launcher.
    EXPECT_EQ(desktop_value(entry, "StartupWMClass"), "Vantrel");
    // The launcher shows the launch until the main window says it is there.
    EXPECT_EQ(desktop_value(entry, "StartupNotify"), "true");
}

TEST(Documentation, TheMetadataIsValidAndLaunchesTheInstalledEntry) {
    SKIP_WITHOUT("appstreamcli");
    const Installation installation = install_build("metainfo");
    ASSERT_TRUE(installation.ok()) << installation.result.err;
    const CommandResult check =
        run_command("appstreamcli validate --no-net " + shell_word(installation.at(kMetainfo)));
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    const std::string metainfo = read_text(installation.at(kMetainfo));
    const std::string launcher = installation.at(kDesktopEntry).filename().string();
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + launcher + "</launchable>"),
              std::string::npos);
    EXPECT_NE(metainfo.find("<binary>vantrel</binary>"), std::string::npos);
    EXPECT_NE(metainfo.find(std::string("<release version=\"") + PROJECT_VERSION + "\""), std::string::npos);
}

TEST(Documentation, TheManualPageFormatsWithoutAWarning) {
    SKIP_WITHOUT("man");
    const Installation installation = install_build("manual");
    ASSERT_TRUE(installation.ok()) << installation.result.err;
    const std::string page = shell_word(installation.at(kManual));
    const CommandResult warnings =
        run_command("LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 " + page);
    EXPECT_EQ(warnings.status, 0);
    EXPECT_EQ(warnings.err, "");
    const CommandResult text = run_command("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + page);
    ASSERT_EQ(text.status, 0) << text.err;
    std::size_t at = 0;
    for (const char* section : {"\nNAME\n", "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nOPTIONS\n",
                                "\nENVIRONMENT\n", "\nEXIT STATUS\n", "\nEXAMPLES\n", "\nSEE ALSO\n"}) {
        const std::size_t found = text.out.find(section, at);
        EXPECT_NE(found, std::string::npos) << section << " in order in\n" << text.out;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_NE(text.out.find(std::string("VANTREL ") + PROJECT_VERSION), std::string::npos);
}

// The words that start a section's entries in the manual page's source: the
// tag line after each .TP, from `.SH heading` to the next .SH.
Names manual_tags(const std::string& source, const std::string& heading) {
    Names tags;
    std::istringstream lines(source);
    bool inside = false;
    bool tag_next = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SH ", 0) == 0) {
            inside = line == ".SH " + heading;
            continue;
        }
        if (!inside)
            continue;
        if (tag_next) {
            // ".B VWM_FONT" or ".BI 128+ N": the words after the macro, joined.
            std::istringstream words(line.substr(line.find(' ') + 1));
            std::string tag;
            for (std::string word; words >> word;)
                tag += word;
            tags.insert(tag);
        }
        tag_next = line == ".TP";
    }
    return tags;
}

// The first column of a README table below `## heading`, back-quotes dropped.
Names readme_column(const std::string& readme, const std::string& heading) {
    Names cells;
    std::istringstream lines(readme);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("## ", 0) == 0) {
            inside = line == "## " + heading;
            continue;
        }
        std::smatch match;
        static const std::regex row(R"(^\| `?([^`|]+?)`? \|.*)");
        if (inside && std::regex_match(line, match, row) && line.rfind("|---", 0) != 0)
            cells.insert(match[1]);
    }
    cells.erase("variable");
    cells.erase("status");
    return cells;
}

// The two-space-indented first words of --help's lines under a heading.
Names help_column(const std::string& help, const std::string& first_line_after) {
    Names words;
    const std::size_t start = help.find(first_line_after);
    if (start == std::string::npos)
        return words;
    std::istringstream lines(help.substr(start + first_line_after.size()));
    // The heading's line ends, a blank line may follow, then the entries up
    // to the next blank line.
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() && !words.empty())
            break;
        std::smatch match;
        static const std::regex entry(R"(^  (\S+)  +\S.*)");
        if (std::regex_match(line, match, entry))
            words.insert(match[1]);
    }
    return words;
}

TEST(Documentation, TheManualTheHelpAndTheReadmeListTheSameSettingsAndExitStatuses) {
    const Installation installation = install_build("lists");
    ASSERT_TRUE(installation.ok()) << installation.result.err;
    const std::string manual = read_text(installation.at(kManual));
    const std::string readme = read_text(std::string(SOURCE_DIR) + "/README.md");
    const CommandResult help = run_command(shell_word(installation.at(kProgram)) + " --help");
    ASSERT_EQ(help.status, 0) << help.err;

    const Names settings = readme_column(readme, "Settings");
    EXPECT_TRUE(settings.count("VWM_DRIVER") && settings.count("VWM_FAIL")) << readme;
    EXPECT_EQ(manual_tags(manual, "ENVIRONMENT"), settings);
    EXPECT_EQ(help_column(help.out, "from the environment:"), settings) << help.out;

    const Names statuses{"0", "1", "2", "3", "4", "128+N"};
    EXPECT_EQ(readme_column(readme, "Exit statuses"), statuses);
    EXPECT_EQ(manual_tags(manual, "EXIT STATUS"), statuses);
    EXPECT_EQ(help_column(help.out, "Exit status:"), statuses) << help.out;
}

}  // namespace
}  // namespace vwm::test
