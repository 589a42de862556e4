// The launcher entry, the AppStream metadata and the manual page as Debian's
// own checkers and a software centre's catalogue see them, the manual,
// `vantrel --help` and the README telling the same settings and exit
// statuses, and every place that names the release naming the same one.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "gfx/png_reader.h"
#include "installation.h"
#include "support/icon_picture_compare.h"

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
    // The icon and the entry are named by the application's id, as the Wayland windows' app_id is.
    EXPECT_EQ(desktop_value(entry, "Icon"), VANTREL_APP_ID);
    EXPECT_EQ(installation.at(kIcons[0]).stem().string(), VANTREL_APP_ID);
    EXPECT_EQ(installation.at(kDesktopEntry).stem().string(), VANTREL_APP_ID);
    EXPECT_EQ(desktop_value(entry, "Terminal"), "false");
    // What the X display's windows are named by (WM_CLASS), so docks group them under the launcher.
    EXPECT_EQ(desktop_value(entry, "StartupWMClass"), "Vantrel");
    // The launcher shows the launch until the main window says it is there.
    EXPECT_EQ(desktop_value(entry, "StartupNotify"), "true");
}

// The installed tree as a software centre's catalogue is made from it:
// the metadata, its launcher entry and its icons are one component.
TEST(Documentation, SoftwareCentresListTheInstalledTreeWithItsIconScreenshotsAndRelease) {
    SKIP_WITHOUT("appstreamcli");
    const Installation installation = install_build("appstream");
    ASSERT_TRUE(installation.ok()) << installation.result.err;
    const std::string root = shell_word(installation.destdir.string());
    const CommandResult check = run_command("appstreamcli validate-tree --no-net --pedantic " + root);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find(": "), std::string::npos) << "no hint at all, pedantic ones included:\n"
                                                       << check.out;

    const auto catalogue = scratch_dir("catalogue");
    const CommandResult compose = run_command(
        "appstreamcli compose --no-net --print-report=full --prefix=/usr --origin=vantrel --result-root=" +
        shell_word(catalogue.string()) + " " + root);
    ASSERT_EQ(compose.status, 0) << compose.out << compose.err;
    EXPECT_EQ(compose.out.find("  W: "), std::string::npos) << compose.out;
    const std::string swcatalog = (catalogue / "usr/share/swcatalog").string();
    const CommandResult xml = run_command("zcat " + shell_word(swcatalog + "/xml/vantrel.xml.gz"));
    ASSERT_EQ(xml.status, 0) << xml.err;
    const std::string& component = xml.out;
    EXPECT_NE(component.find(std::string("<id>") + VANTREL_APP_ID + "</id>"), std::string::npos) << component;
    EXPECT_NE(component.find("<project_license>MIT</project_license>"), std::string::npos) << component;
    EXPECT_NE(component.find(std::string("<launchable type=\"desktop-id\">") +
                             installation.at(kDesktopEntry).filename().string() + "</launchable>"),
              std::string::npos);
    EXPECT_NE(component.find("<binary>vantrel</binary>"), std::string::npos);
    // The icon as software centres show it, at the sizes they ask for.
    const IconImage icon = icon_resource();
    for (const int size : {64, 128}) {
        const std::string cached = std::string("<icon type=\"cached\" width=\"") + std::to_string(size) +
                                   "\" height=\"" + std::to_string(size) + "\">" VANTREL_APP_ID ".png</icon>";
        EXPECT_NE(component.find(cached), std::string::npos) << cached << " in\n" << component;
        const std::string file = swcatalog + "/icons/vantrel/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/" VANTREL_APP_ID ".png";
        std::string error;
        const auto png = gfx::read_png_with_alpha(file, &error);
        ASSERT_TRUE(png) << error;
        EXPECT_TRUE(shows_icon(*png, icon)) << file;
    }
    // The README's pictures, each named once, and a release that says what it holds.
    std::set<std::string> pictures;
    static const std::regex image(
        R"(<image type="source"[^>]*>https://[^<]*/(docs/images/[a-z_]+\.png)</image>)");
    for (auto it = std::sregex_iterator(component.begin(), component.end(), image);
         it != std::sregex_iterator(); ++it)
        pictures.insert((*it)[1]);
    std::set<std::string> readme_pictures;
    static const std::regex link(R"(\]\((docs/images/[a-z_]+\.png)\))");
    const std::string readme = read_text(std::string(SOURCE_DIR) + "/README.md");
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), link); it != std::sregex_iterator();
         ++it)
        readme_pictures.insert((*it)[1]);
    EXPECT_EQ(pictures, readme_pictures);
    EXPECT_EQ(readme_pictures.size(), 4u);
    static const std::regex release(
        R"re(<release [^>]*version="([^"]+)"[^>]*>\s*<description>\s*<p>[^<]+</p>)re");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(component, match, release)) << component;
    EXPECT_EQ(match[1], PROJECT_VERSION);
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

// NEWS, the Debian changelog (the package's version), the metadata and the
// manual page name one release: this tree's version, on one day.
TEST(Documentation, EveryPlaceThatNamesTheReleaseNamesThisOne) {
    SKIP_WITHOUT("dpkg-parsechangelog");
    const Installation installation = install_build("release");
    ASSERT_TRUE(installation.ok()) << installation.result.err;
    std::smatch match;
    const std::string news = read_text(std::string(SOURCE_DIR) + "/NEWS");
    ASSERT_TRUE(std::regex_search(news, match, std::regex(R"(^VANTREL (\S+) \((\d{4}-\d\d-\d\d)\)\n)")))
        << news.substr(0, 200);
    EXPECT_EQ(match[1], PROJECT_VERSION);
    const std::string day = match[2];

    const std::string changelog = shell_word(std::string(SOURCE_DIR) + "/debian/changelog");
    const CommandResult version = run_command("dpkg-parsechangelog -l " + changelog + " -S Version");
    EXPECT_EQ(version.out, std::string(PROJECT_VERSION) + "\n") << version.err;
    const CommandResult date =
        run_command("date -u +%F -d \"$(dpkg-parsechangelog -l " + changelog + " -S Date)\"");
    EXPECT_EQ(date.out, day + "\n") << date.err;

    const std::string metainfo = read_text(installation.at(kMetainfo));
    EXPECT_NE(metainfo.find("<release version=\"" PROJECT_VERSION "\" date=\"" + day + "\">"),
              std::string::npos)
        << metainfo;
    const std::string manual = read_text(installation.at(kManual));
    EXPECT_NE(manual.find(".TH VANTREL 1 \"" + day + "\" \"VANTREL " PROJECT_VERSION "\""), std::string::npos)
        << manual.substr(0, 300);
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
