// `cpack -G DEB`: the package holds the installation, depends on the
// libraries dpkg-shlibdeps reads from the program, and the packaged
// (stripped) program still runs and names its procedures in a trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "installation.h"
#include "support/image_compare.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

namespace fs = std::filesystem;

std::string field(const fs::path& deb, const std::string& name) {
    const CommandResult r = run_command("dpkg-deb -f " + shell_word(deb.string()) + " " + name);
    return r.status == 0 ? r.out : "<" + r.err + ">";
}

// The package names in a Depends-style field, without their versions.
std::set<std::string> package_names(const std::string& relations) {
    std::set<std::string> names;
    static const std::regex name(R"((?:^|[,|])\s*([a-z0-9][a-z0-9+.-]+))");
    for (auto it = std::sregex_iterator(relations.begin(), relations.end(), name);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// One package build for every check: cpack is the slow part.
TEST(Package, HoldsTheInstallationDependsOnWhatTheProgramLinksAndRunsStripped) {
    if (!have_tool("dpkg-deb") || !have_tool("dpkg-shlibdeps"))
        GTEST_SKIP() << "dpkg-deb and dpkg-shlibdeps (package dpkg-dev) are not installed";
    const fs::path dir = scratch_dir("package");
    const CommandResult built =
        run_command("cd " + shell_word(BUILD_DIR) + " && " + shell_word(CPACK_COMMAND) + " -G DEB -B " +
                    shell_word(dir.string()));
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    const fs::path deb = dir / (std::string("vantrel_") + PROJECT_VERSION + "_amd64.deb");
    ASSERT_TRUE(fs::exists(deb)) << built.out;

    {
        SCOPED_TRACE("the control fields");
        const CommandResult info = run_command("dpkg-deb -I " + shell_word(deb.string()));
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(field(deb, "Package"), "vantrel\n");
        EXPECT_EQ(field(deb, "Version"), std::string(PROJECT_VERSION) + "\n");
        EXPECT_EQ(field(deb, "Section"), "x11\n");
        EXPECT_NE(field(deb, "Maintainer").find('@'), std::string::npos) << field(deb, "Maintainer");
        EXPECT_NE(field(deb, "Description").find("\n "), std::string::npos) << "a long description too";
        const std::string depends = field(deb, "Depends");
        const std::set<std::string> names = package_names(depends);
        for (const char* library :
             {"libc6", "libstdc++6", "libxcb1", "libxcb-shm0", "libxcb-sync1", "libxcb-randr0", "libxcb-xkb1",
              "libxkbcommon0", "libxkbcommon-x11-0", "libwayland-client0", "libwayland-cursor0",
              "libpng16-16", "libfreetype6", "libfontconfig1", "libpixman-1-0", "fonts-dejavu-core"})
            EXPECT_TRUE(names.count(library)) << library << " in " << depends;
        // Read from the program's symbols, so with the versions they need.
        EXPECT_NE(depends.find("libc6 (>= "), std::string::npos) << depends;
        EXPECT_NE(depends.find("libxcb1 (>= "), std::string::npos) << depends;
        // Opened at run time for the emulated screen alone: recommended, not required.
        EXPECT_FALSE(names.count("libsdl2-2.0-0")) << depends;
        EXPECT_TRUE(package_names(field(deb, "Recommends")).count("libsdl2-2.0-0"));
    }
    {
        SCOPED_TRACE("the files");
        const CommandResult contents = run_command("dpkg-deb -c " + shell_word(deb.string()));
        ASSERT_EQ(contents.status, 0) << contents.err;
        for (const std::string& file : installed_files())
            EXPECT_NE(contents.out.find(std::string(" ./usr/") + file + "\n"), std::string::npos)
                << file << " in\n"
                << contents.out;
        EXPECT_NE(contents.out.find("-rwxr-xr-x root/root"), std::string::npos) << contents.out;
    }
    {
        SCOPED_TRACE("the packaged program");
        const fs::path root = scratch_dir("unpacked");
        const CommandResult unpack =
            run_command("dpkg-deb -x " + shell_word(deb.string()) + " " + shell_word(root.string()));
        ASSERT_EQ(unpack.status, 0) << unpack.err;
        const std::string program = (root / "usr" / kProgram).string();
        const VantrelRun run =
            run_vantrel({.script = {"screenshot main.png", "key Alt+F4", "key y"}, .binary = program});
        EXPECT_EQ(run.exit_status, 1) << run.standard_error;
        EXPECT_TRUE(png_matches_reference((run.dir / "main.png").string(), MAIN_WINDOW_REFERENCE));
        // Stripped of its debugging data, it still names the procedures it calls.
        EXPECT_NE(run.trace().find("\nMainWndProc(0x"), std::string::npos) << run.trace().substr(0, 2000);
        EXPECT_LT(fs::file_size(program), fs::file_size(std::string(BUILD_DIR) + "/vantrel"));
    }
}

}  // namespace
}  // namespace vwm::test
