// The Debian package (debian/) as a packager builds it and a user installs
// it: dpkg-buildpackage on a copy of the source tree, lintian without an
// error or a warning, every file that `cmake --install` installs in it and
// its dependencies read from the program; then installed, run on an X
// display, and purged, leaving nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "installation.h"
#include "native_window_fixture.h"
#include "support/image_compare.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

std::string field(const fs::path& deb, const std::string& name) {
    const CommandResult r = run_command("dpkg-deb -f " + shell_word(deb.string()) + " " + name);
    return r.status == 0 ? r.out : "<" + r.err + ">";
}

// The package names in a Depends-style field, without their versions.
Names package_names(const std::string& relations) {
    Names names;
    static const std::regex name(R"((?:^|[,|])\s*([a-z0-9][a-z0-9+.-]+))");
    for (auto it = std::sregex_iterator(relations.begin(), relations.end(), name);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

std::string first_line(const CommandResult& r) {
    return r.out.substr(0, r.out.find('\n'));
}

// The last lines of a long output, for a failure message.
std::string tail(const std::string& text, std::size_t lines = 40) {
    std::size_t at = text.size();
    for (std::size_t n = 0; n <= lines && at != std::string::npos && at > 0; ++n)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// The files (not folders) a package holds, without the leading "./".
Names package_files(const fs::path& deb) {
    Names files;
    const CommandResult listing =
        run_command("dpkg-deb --fsys-tarfile " + shell_word(deb.string()) + " | tar -t");
    std::istringstream lines(listing.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() != '/')
            files.insert(line.substr(line.rfind("./", 0) == 0 ? 2 : 0));
    }
    return files;
}

// The files a staged `cmake --install` of this build puts under /usr, where
// the package keeps them: libraries in the multiarch folder, as debhelper's
// cmake build installs them, and manual pages compressed.
Names installed_as_packaged(const std::string& multiarch, std::string* error) {
    const Installation staged = install_build("staged");
    if (!staged.ok()) {
        *error = staged.result.err;
        return {};
    }
    Names files;
    for (const auto& entry : fs::recursive_directory_iterator(staged.destdir)) {
        if (entry.is_directory())
            continue;
        std::string path = fs::relative(entry.path(), staged.destdir).string();
        const std::string lib = "usr/lib/";
        if (path.rfind(lib, 0) == 0 && path.rfind(lib + multiarch + "/", 0) != 0)
            path.insert(lib.size(), multiarch + "/");
        if (path.rfind("usr/share/man/", 0) == 0)
            path += ".gz";
        files.insert(path);
    }
    return files;
}

// lintian's tags of one severity ("E", "W", ...), a line each.
std::string tags_of(const std::string& report, const std::string& severity) {
    std::string found;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(severity + ": ", 0) == 0)
            found += line + "\n";
    }
    return found;
}

// Takes the installed package away again however the test ends, so that a
// failure in between leaves the machine as it was.
struct PurgeAtEnd {
    ~PurgeAtEnd() { run_command("apt-get purge -y vantrel"); }
};

class Package : public NativeWindowTest {};

// One package build for every check: the build is the slow part.
TEST_F(Package, BuildsLintianCleanInstallsRunsOnXAndPurgesLeavingNothing) {
    for (const char* tool : {"dpkg-buildpackage", "dh", "lintian", "git"}) {
        if (!have_tool(tool))
            GTEST_SKIP() << tool << " is not installed (see scripts/install-deps.sh --test)";
    }
    const std::string architecture = first_line(run_command("dpkg --print-architecture"));
    const std::string multiarch = first_line(run_command("dpkg-architecture -qDEB_HOST_MULTIARCH"));
    const fs::path dir = scratch_dir("package");
    const fs::path source = dir / "vantrel";
    fs::create_directories(source);
    // The tree as the checkout holds it: tracked and new files, no build trees.
    const CommandResult copied = run_command("cd " + shell_word(SOURCE_DIR) +
                                             " && git ls-files -z --cached --others --exclude-standard | tar "
                                             "--null -T - --ignore-failed-read -cf - "
                                             "| tar -xf - -C " +
                                             shell_word(source.string()));
    ASSERT_EQ(copied.status, 0) << copied.err;
    ASSERT_TRUE(fs::exists(source / "debian/rules"));

    // Source and binary packages, as a packager builds them; with warnings as
    // errors when this build has them (the test command's build).
    const CommandResult built = run_command(
        "cd " + shell_word(source.string()) + " && DEB_BUILD_OPTIONS=\"${DEB_BUILD_OPTIONS:-parallel=$(" +
        shell_word(std::string(SOURCE_DIR) + "/scripts/build-jobs.sh") + ")}\"" +
        (WARNINGS_ARE_ERRORS ? " VWM_WERROR=ON" : "") + " dpkg-buildpackage -us -uc");
    ASSERT_EQ(built.status, 0) << tail(built.out) << tail(built.err);
    const std::string stem = std::string("vantrel_") + PROJECT_VERSION;
    const fs::path deb = dir / (stem + "_" + architecture + ".deb");
    ASSERT_TRUE(fs::exists(deb)) << tail(built.out);
    // Debian's hardening flags reached the compiler and the linker.
    EXPECT_NE(built.out.find("-D_FORTIFY_SOURCE=2"), std::string::npos);
    EXPECT_NE(built.out.find("-fstack-protector-strong"), std::string::npos);
    EXPECT_NE(built.out.find("-Wl,-z,now"), std::string::npos);
    if (WARNINGS_ARE_ERRORS) {
        EXPECT_NE(built.out.find(" -Werror "), std::string::npos) << "debian/rules heard VWM_WERROR=ON";
    }

    {
        SCOPED_TRACE("lintian on the source and the binary packages");
        const CommandResult lint =
            run_command("lintian -I --pedantic --tag-display-limit 0 " +
                        shell_word((dir / (stem + "_" + architecture + ".changes")).string()));
        EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
        EXPECT_EQ(tags_of(lint.out, "E"), "");
        EXPECT_EQ(tags_of(lint.out, "W"), "");
        // Fortify, stack protector and bind-now in the program and its modules.
        EXPECT_EQ(lint.out.find("hardening-"), std::string::npos) << lint.out;
    }
    {
        SCOPED_TRACE("the control fields");
        EXPECT_EQ(field(deb, "Package"), "vantrel\n");
        EXPECT_EQ(field(deb, "Version"), std::string(PROJECT_VERSION) + "\n");
        EXPECT_EQ(field(deb, "Section"), "x11\n");
        EXPECT_NE(field(deb, "Maintainer").find('@'), std::string::npos) << field(deb, "Maintainer");
        const std::string description = field(deb, "Description");
        EXPECT_NE(description.find("\n "), std::string::npos) << "a long description too";
        EXPECT_NE(description.find("Wayland"), std::string::npos) << description;
        const std::string depends = field(deb, "Depends");
        const Names names = package_names(depends);
        for (const char* library : {"libc6", "libstdc++6", "libxcb1", "libxcb-shm0", "libxcb-sync1",
                                    "libxcb-randr0", "libxcb-xkb1", "libxkbcommon0", "libxkbcommon-x11-0",
                                    "libwayland-client0", "libwayland-cursor0", "libpng16-16", "libfreetype6",
                                    "libfontconfig1", "libpixman-1-0", "libsystemd0", "fonts-dejavu-core"})
            EXPECT_TRUE(names.count(library)) << library << " in " << depends;
        // Read from the program's symbols, so with the versions they need.
        EXPECT_NE(depends.find("libc6 (>= "), std::string::npos) << depends;
        EXPECT_NE(depends.find("libxcb1 (>= "), std::string::npos) << depends;
        // Linked by the emulated screen's module alone: recommended, not required.
        EXPECT_FALSE(names.count("libsdl2-2.0-0")) << depends;
        const std::string recommends = field(deb, "Recommends");
        EXPECT_TRUE(package_names(recommends).count("libsdl2-2.0-0")) << recommends;
        EXPECT_NE(recommends.find("libsdl2-2.0-0 (>= "), std::string::npos) << recommends;
    }
    {
        SCOPED_TRACE("the files: what cmake --install installs, and the package's own");
        std::string error;
        Names expected = installed_as_packaged(multiarch, &error);
        ASSERT_FALSE(expected.empty()) << error;
        for (const char* document : {"copyright", "changelog.gz", "NEWS.gz", "README.md.gz"})
            expected.insert(std::string("usr/share/doc/vantrel/") + document);
        expected.insert("usr/share/lintian/overrides/vantrel");
        EXPECT_EQ(package_files(deb), expected);
    }
    {
        SCOPED_TRACE("the packaged program, unpacked");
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

    if (::geteuid() != 0)
        GTEST_SKIP()
            << "installing the package needs root (the tests run as root in CI); built and checked only";
    if (run_command("dpkg-query -W -f='${db:Status-Status}' vantrel").out == "installed")
        GTEST_SKIP() << "a vantrel package is installed on this machine already; the test leaves it alone";
    const Names files = package_files(deb);
    {
        SCOPED_TRACE("installed, the program on an X display");
        PurgeAtEnd purge;
        const CommandResult install =
            run_command("apt-get install -y --no-install-recommends " + shell_word(deb.string()));
        ASSERT_EQ(install.status, 0) << install.out << install.err;
        for (const std::string& file : files)
            EXPECT_TRUE(fs::exists("/" + file)) << file;
        TestDisplay x({});
        ASSERT_TRUE(x.started());
        const fs::path run_dir = scratch_dir("installed_run");
        const auto main = start(x, run_dir, {}, "/usr/" + std::string(kProgram));
        ASSERT_TRUE(main) << read_text(run_dir / "stderr.txt") << x.describe_tree();
        alt_f4_and_yes_end_the_run(x, main->id, run_dir);
    }
    {
        SCOPED_TRACE("purged");
        // Not even its configuration is known to dpkg any more.
        const std::string status = run_command("dpkg-query -W -f='${db:Status-Status}' vantrel").out;
        EXPECT_TRUE(status.empty() || status == "not-installed") << status;
        for (const std::string& file : files)
            EXPECT_FALSE(fs::exists("/" + file)) << file;
        for (const std::string& folder :
             {"usr/lib/" + multiarch + "/vantrel", std::string("usr/share/doc/vantrel")})
            EXPECT_FALSE(fs::exists("/" + folder)) << folder;
    }
}

}  // namespace
}  // namespace vwm::test
