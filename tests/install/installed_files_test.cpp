// `cmake --install`: where every file goes under DESTDIR and the prefix, the
// icon drawn from the program's own icon resource, and the installed program
// answering and running a script as the build's own does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/png_reader.h"
#include "installation.h"
#include "resources/bitmap_array.h"
#include "resources/resource_table.h"
#include "resources/resource_types.h"
#include "support/case_name.h"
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
    for (const char* file : {kProgram, kDesktopEntry, kIcon, kManual, kMetainfo}) {
        EXPECT_TRUE(fs::is_regular_file(installation.at(file))) << installation.at(file);
        EXPECT_GT(fs::file_size(installation.at(file)), 0u) << file;
    }
    // The program must be executable for other accounts too, while the manual page must not be
    // executable even for its owner.
    const auto permissions = fs::status(installation.at(kProgram)).permissions();
    EXPECT_NE(permissions & fs::perms::others_exec, fs::perms::none);
    EXPECT_EQ(fs::status(installation.at(kManual)).permissions() & fs::perms::owner_exec, fs::perms::none);
    // Nothing lands outside the prefix.
    std::vector<fs::path> outside;
    // The leading slash has to go: joining an absolute path with operator/ would discard destdir.
    // With "/usr/local" the root becomes destdir/usr/local.
    const fs::path root = installation.destdir / GetParam().substr(1);
    for (const auto& entry : fs::recursive_directory_iterator(installation.destdir)) {
        const fs::path p = entry.path();
        // rfind from position 0 can match only at the start, so this is a prefix test. For
        // "/usr/local" the walk meets destdir/usr first; the root's string begins with it, so that
        // directory is allowed.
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

// The icon resource as the window manager reads it from the build's container.
IconImage icon_resource() {
    std::ifstream in(VWM_RESOURCE_CONTAINER, std::ios::binary);
    // Static, so the bytes are read on the first call and stay in place for whatever the parsed
    // table and its resources refer to.
    static const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                                 std::istreambuf_iterator<char>()};
    auto table = res::ResourceTable::parse(bytes);
    if (!table)
        return {};
    const res::Resource* pointer = table->find(res::RT_POINTER, 100);
    // Each failure on the way returns a default image instead of failing here; the caller's check
    // of valid() reports it.
    if (pointer == nullptr)
        return {};
    const auto bitmaps = res::parse_pointer_resource(pointer->bytes);
    return bitmaps ? res::to_icon_image(*bitmaps) : IconImage{};
}

TEST(Install, TheIconIsTheIconResourcesPictureWithItsTransparency) {
    const Installation installation = install_build("icon");
    ASSERT_TRUE(installation.ok()) << installation.result.err;
    const IconImage icon = icon_resource();
    ASSERT_TRUE(icon.valid());
    std::string error;
    const auto png = gfx::read_png_with_alpha(installation.at(kIcon).string(), &error);
    ASSERT_TRUE(png) << error;
    // The loop below uses one index for both pictures, so their sizes must agree before it starts.
    ASSERT_EQ(png->image.width, 32);
    ASSERT_EQ(png->image.height, 32);
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    int differing = 0;
    for (std::size_t i = 0; i < icon.color.size(); ++i) {
        // An opaque pixel needs alpha 255 and the same colour. For the other kinds only alpha 0 is
        // required, and the colour under it is not compared.
        const bool opaque = icon.kind[i] == IconPixelKind::Opaque;
        if (png->alpha[i] != (opaque ? 255 : 0) || (opaque && png->image.pixels[i] != icon.color[i]))
            ++differing;
    }
    // Mismatches are counted, so a wrong picture gives one failure with a number and not up to
    // 1024 of them (32 x 32).
    EXPECT_EQ(differing, 0);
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
