// `cmake --install`: where every file goes under DESTDIR and the prefix, the
// icon drawn from the program's own icon resource, and the installed program
// answering and running a script as the build's own does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/png_reader.h"
#include "installation.h"
#include "support/case_name.h"
#include "support/icon_picture_compare.h"
#include "support/image_compare.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

namespace fs = std::filesystem;

// The parameter is the install prefix. It must be absolute, because at() and the test below drop
// its first character before joining it to DESTDIR.
class InstallPrefix : public ::testing::TestWithParam<std::string> {};

TEST_P(InstallPrefix, EveryFileGoesUnderDestdirAndThePrefix) {
    const Installation installation = install_build("prefix", GetParam());
    ASSERT_TRUE(installation.ok()) << installation.result.out << installation.result.err;
    for (const std::string& file : installed_files()) {
        EXPECT_TRUE(fs::is_regular_file(installation.at(file))) << installation.at(file);
        EXPECT_GT(fs::file_size(installation.at(file)), 0u) << file;
    }
    const auto permissions = fs::status(installation.at(kProgram)).permissions();
    EXPECT_NE(permissions & fs::perms::others_exec, fs::perms::none);
    EXPECT_EQ(fs::status(installation.at(kManual)).permissions() & fs::perms::owner_exec, fs::perms::none);
    // Nothing lands outside the prefix.
    std::vector<fs::path> outside;
    const fs::path root = installation.destdir / GetParam().substr(1);
    for (const auto& entry : fs::recursive_directory_iterator(installation.destdir)) {
        const fs::path p = entry.path();
        const bool above_root = root.string().rfind(p.string(), 0) == 0;  // an ancestor of the root
        if (!above_root && p.string().rfind(root.string(), 0) != 0)
            outside.push_back(p);
    }
    EXPECT_EQ(outside, std::vector<fs::path>{});
}

// A test name may not hold a slash, so each case is named through case_name instead of by the bare
// prefix.
INSTANTIATE_TEST_SUITE_P(Prefixes, InstallPrefix, ::testing::Values("/usr", "/opt/vantrel", "/usr/local"),
                         [](const auto& info) { return case_name(info.param); });

// Each size the desktops look for, drawn from the icon resource by whole
// pixels, with its transparency.
TEST(Install, TheIconsAreTheIconResourcesPictureAtEachSize) {
    const Installation installation = install_build("icon");
    ASSERT_TRUE(installation.ok()) << installation.result.err;
    const IconImage icon = icon_resource();
    ASSERT_TRUE(icon.valid());
    for (const char* file : kIcons) {
        SCOPED_TRACE(file);
        std::string error;
        const auto png = gfx::read_png_with_alpha(installation.at(file).string(), &error);
        ASSERT_TRUE(png) << error;
        // The folder's name says the size: share/icons/hicolor/64x64/apps/.
        const std::string folder = installation.at(file).parent_path().parent_path().filename().string();
        EXPECT_EQ(folder, std::to_string(png->image.width) + "x" + std::to_string(png->image.height));
        EXPECT_TRUE(shows_icon(*png, icon));
    }
}

TEST(Install, TheInstalledProgramAnswersAndRunsAScriptAsTheBuildsOwnDoes) {
    const Installation installation = install_build("program");
    ASSERT_TRUE(installation.ok()) << installation.result.err;
    const std::string program = installation.at(kProgram).string();

    const CommandResult version = run_command(shell_word(program) + " --version");
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string("VANTREL ") + PROJECT_VERSION + "\n");

    // Its resources travel inside it: the main window, then the exit question answered Yes.
    const VantrelRun run =
        run_vantrel({.script = {"screenshot main.png", "key Alt+F4", "key y"}, .binary = program});
    // Answering the exit question with Yes ends the program with status 1, so 1 is the expected
    // result here and not an error.
    EXPECT_EQ(run.exit_status, 1) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    EXPECT_TRUE(png_matches_reference((run.dir / "main.png").string(), MAIN_WINDOW_REFERENCE));
}

}  // namespace
}  // namespace vwm::test
