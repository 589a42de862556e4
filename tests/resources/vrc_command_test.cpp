// The vrc executable: compiling, --list, --extract and --dump, run as a
// separate process the way the build and a person use it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "resource_bytes.h"
#include "resources/resource_types.h"
#include "support/child_process.h"

namespace vwm::res::test {
namespace {

// Starts the compiler as a child process and judges it by its exit status and its captured output.
// The helper below fills this struct, and the tests feed it command lines. Listing, extracting and
// dumping run on the container named by the build, and the extracted bytes are compared with the
// resources embedded in this test program. The error tests write their own inputs to a temporary
// directory and remove it at the end. Status 0 is success, 1 a failed compile or file, and 2 a
// malformed command line.
struct VrcRun {
    int status = -1;
    std::string out;
};

// Runs vrc with `args`, standard error folded into the output.
VrcRun vrc(const std::vector<std::string>& args) {
    testing::Launch launch;
    launch.args = {VRC_PATH};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    // The tests look for error messages in out, so standard error has to arrive there too.
    launch.error_to_output = true;
    VrcRun run;
    const auto status = testing::run_to_end(launch, std::chrono::seconds(60), &run.out);
    // No status from run_to_end leaves -1, which differs from the exit codes 0, 1 and 2 that the
    // tests name.
    run.status = status ? *status : -1;
    return run;
}

// Must be built from the same script as the resources in this program: the tests expect one
// listing for both and equal bytes from both.
const std::string kContainer = VWM_RESOURCE_CONTAINER;

TEST(VrcCommand, ListsTheContainerAndTheExecutable) {
    const std::string expected =
        "RT_MENU (3) id 100 size 245 flags PRELOAD MOVEABLE DISCARDABLE\n"
        "RT_DIALOG (4) id 900 size 361 flags LOADONCALL MOVEABLE DISCARDABLE\n"
        "RT_POINTER (1) id 100 size 888 flags LOADONCALL MOVEABLE DISCARDABLE\n"
        "RT_DLGINCLUDE (11) id 1 size 10 flags LOADONCALL MOVEABLE DISCARDABLE\n";
    // One expected text serves both inputs, so the executable must list the same entries in the
    // same order as the container.
    for (const std::string& file : {kContainer, std::string(TEST_EXECUTABLE)}) {
        const VrcRun run = vrc({"--list", file});
        EXPECT_EQ(run.status, 0) << file;
        EXPECT_EQ(run.out, expected) << file;
    }
}

TEST(VrcCommand, ExtractWritesTheResourcesPlainBytes) {
    // A type may be given by its full name, by its name without RT_, or by its number: "4" is
    // RT_DIALOG.
    for (const auto& [type_arg, type, id] :
         {std::tuple{"RT_POINTER", RT_POINTER, 100}, std::tuple{"4", RT_DIALOG, 900},
          std::tuple{"MENU", RT_MENU, 100}, std::tuple{"RT_DLGINCLUDE", RT_DLGINCLUDE, 1}}) {
        const VrcRun run = vrc({"--extract", kContainer, type_arg, std::to_string(id)});
        EXPECT_EQ(run.status, 0) << type_arg;
        const auto expected = embedded(type, static_cast<std::uint16_t>(id));
        // Building the string from iterators keeps NUL bytes in the comparison. As standard error
        // is folded in, a stray message would also break the equality.
        EXPECT_EQ(run.out, std::string(expected.begin(), expected.end())) << type_arg;
    }
    // First an id the container lacks under a known type, then a type name that doesn't exist.
    EXPECT_NE(vrc({"--extract", kContainer, "RT_MENU", "101"}).status, 0);
    EXPECT_NE(vrc({"--extract", kContainer, "NOTATYPE", "100"}).status, 0);
}

TEST(VrcCommand, DumpShowsMenuAndDialogAsText) {
    const VrcRun menu = vrc({"--dump", kContainer, "RT_MENU", "100"});
    EXPECT_EQ(menu.status, 0);
    // The length 245 is the size that --list shows for the same menu.
    EXPECT_NE(menu.out.find("MENU length 245 version 0 codepage 437 word 4 items 2\n"), std::string::npos);
    EXPECT_NE(menu.out.find("    MENU length 121"), std::string::npos);
    EXPECT_NE(menu.out.find("      \"~About...\" id 195 style 0x0001 attribute 0x0000\n"), std::string::npos);
    EXPECT_NE(menu.out.find("      SEPARATOR id 65535 style 0x0004 attribute 0x4000\n"), std::string::npos);

    const VrcRun dialog = vrc({"--dump", kContainer, "RT_DIALOG", "900"});
    EXPECT_EQ(dialog.status, 0);
    EXPECT_NE(dialog.out.find("0: WC_FRAME \"About\" id 900 at 170,110 size 198x74 style 0x94000290"),
              std::string::npos)
        << dialog.out;
    EXPECT_NE(dialog.out.find("ctldata 03 00 00 00"), std::string::npos);
    EXPECT_NE(dialog.out.find("1: WC_STATIC ICON 100 id 100"), std::string::npos);

    // The pointer resource exists, as the listing shows, but --dump has no text form for it and
    // must fail.
    EXPECT_NE(vrc({"--dump", kContainer, "RT_POINTER", "100"}).status, 0);
}

TEST(VrcCommand, CompileErrorsAreReportedAndWriteNothing) {
    // The process id in the name keeps test programs that run at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("vrc_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "bad.rc";
    const auto output = dir / "bad.res";
    // The unnamed stream closes at the end of the statement, so the text is on disk before vrc
    // opens the file.
    std::ofstream(script) << "MENU 1\nBEGIN\n  MENUITEM \"A\", NOPE, 0, 0\nEND\n";
    const VrcRun run = vrc({script.string(), "-o", output.string()});
    EXPECT_EQ(run.status, 1);
    // The whole output is compared, so exactly one message may appear. Column 17 is where NOPE
    // starts, after two spaces, MENUITEM and "A" with its comma.
    EXPECT_EQ(run.out, script.string() + ":3:17: undefined symbol 'NOPE'\n");
    EXPECT_FALSE(std::filesystem::exists(output));

    std::ofstream(script) << "DLGINCLUDE 1 \"x.h\"\n";
    const VrcRun good = vrc({script.string(), "-o", output.string()});
    EXPECT_EQ(good.status, 0) << good.out;
    const VrcRun list = vrc({"--list", output.string()});
    // "x.h" plus its NUL makes 4 bytes. With no load options in the script, the resource is
    // LOADONCALL and FIXED.
    EXPECT_EQ(list.out, "RT_DLGINCLUDE (11) id 1 size 4 flags LOADONCALL FIXED\n");
    std::filesystem::remove_all(dir);
}

TEST(VrcCommand, ASourceOverTheSizeLimitIsNamedAsSuch) {
    const auto dir = std::filesystem::temp_directory_path() / ("vrc_big_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The shift binds tighter than the bitwise or, so this is 1048576 | 1 = 1048577 spaces.
    const std::string big(std::size_t{1} << 20 | 1, ' ');  // one byte over 1 MiB
    std::ofstream(dir / "big.h") << big;
    std::ofstream(dir / "big.icon") << big;
    std::ofstream(dir / "big.rc") << big;
    struct Case {
        const char* script;  // written to main.rc unless it is "big.rc" itself
        std::string names;   // who is too large, as the message says
    };
    // The script itself is reported with a position, while an include or a picture is named by its
    // role and path.
    const Case cases[] = {
        {"big.rc", (dir / "big.rc").string() + ":1:1: the resource script is larger"},
        {"#include \"big.h\"\n", "include file " + (dir / "big.h").string() + " is larger"},
        {"POINTER 1 \"big.icon\"\n", "icon picture " + (dir / "big.icon").string() + " is larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::path script = dir / "big.rc";
        // Converting to std::string compares the text; comparing the two char pointers would not.
        if (std::string(c.script) != "big.rc") {
            script = dir / "main.rc";
            std::ofstream(script) << c.script;
        }
        const VrcRun run = vrc({script.string(), "-o", (dir / "out.res").string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(c.names), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("limit for a source file: 1048577 bytes, at most 1048576 (1 MiB)"),
                  std::string::npos)
            << run.out;
        // The file is readable, so the size must be given as the reason, not a failed read.
        EXPECT_EQ(run.out.find("cannot read"), std::string::npos) << run.out;
    }
    // A container over its limit (a sparse file: nothing is written) is named as such too.
    std::filesystem::path huge = dir / "huge.res";
    // resize_file needs an existing file, so an empty one is created first.
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, (std::uintmax_t{1} << 30) + 1);
    const VrcRun list = vrc({"--list", huge.string()});
    EXPECT_EQ(list.status, 1);
    EXPECT_NE(list.out.find("is larger than vrc's limit for a container or executable: 1073741825 bytes"),
              std::string::npos)
        << list.out;
    // The checks above are EXPECTs, which carry on after a failure, so this cleanup is still
    // reached.
    std::filesystem::remove_all(dir);
}

TEST(VrcCommand, BadCommandLinesAndFilesFail) {
    EXPECT_EQ(vrc({}).status, 2);
    EXPECT_EQ(vrc({"--list"}).status, 2);
    // A script without -o and an output path is a usage error, found before the missing script
    // could matter.
    EXPECT_EQ(vrc({"only-a-script.rc"}).status, 2);
    EXPECT_NE(vrc({"--list", "/nonexistent/file.res"}).status, 0);
    // An existing text file, so the failure comes from its contents and not from opening it.
    const VrcRun not_container = vrc({"--list", std::string(VWM_SOURCE_DIR) + "/resources/vantrel.rc"});
    EXPECT_EQ(not_container.status, 1);
    EXPECT_NE(not_container.out.find("not a resource container"), std::string::npos) << not_container.out;
}

}  // namespace
}  // namespace vwm::res::test
