// The program and the modules hold only their own part: everything of the
// window manager is in the platform library, once, and each module needs
// the libraries of its own display and no other.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/child_process.h"

namespace vwm {
namespace {

using namespace std::chrono_literals;

// Runs a binary tool and returns its output. LC_ALL=C keeps the output untranslated, since the
// callers search it for fixed words such as "(NEEDED)". A failed run is recorded as a test failure
// but does not stop the caller, which gets an empty string and so an empty list.
std::string tool_output(const std::vector<std::string>& argv) {
    int status = -1;
    const auto out = testing::run_command(argv, {{"LC_ALL", "C"}, {"PATH", "/usr/bin:/bin"}}, 60s, &status);
    EXPECT_TRUE(out && status == 0) << argv[0] << " " << argv.back();
    return out.value_or("");
}

// Functions and data an object defines for good: not the inline functions
// and templates every user of a header may carry a copy of (weak symbols).
std::set<std::string> strong_definitions(const std::string& file) {
    std::set<std::string> names;
    std::istringstream lines(tool_output({"nm", "--defined-only", file}));
    std::string address, kind, name;
    // Reading three words at a time relies on --defined-only: an undefined symbol has no address,
    // and its line would shift all the fields after it. Names are left mangled, so they contain no
    // spaces.
    while (lines >> address >> kind >> name) {
        // Capital letters mark global symbols: code, initialised data, zeroed data and read-only
        // data. Local symbols have small letters and weak ones W or V, so both are passed over.
        if (kind == "T" || kind == "D" || kind == "B" || kind == "R")
            names.insert(name);
    }
    return names;
}

std::vector<std::string> needed_libraries(const std::string& file) {
    std::vector<std::string> needed;
    std::istringstream lines(tool_output({"readelf", "-d", "-W", file}));
    for (std::string line; std::getline(lines, line);) {
        // A matching line ends like "(NEEDED) Shared library: [libxcb.so.1]", from which the text
        // between the brackets, "libxcb.so.1", is kept.
        const std::size_t open = line.find("(NEEDED)");
        const std::size_t name = line.find('[');
        if (open != std::string::npos && name != std::string::npos)
            needed.push_back(line.substr(name + 1, line.find(']') - name - 1));
    }
    return needed;
}

// Compares by prefix so that version suffixes do not matter: "libxcb" matches "libxcb.so.1" and
// also "libxcb-shm.so.0". Add ".so" to mean one library alone, as "libxkbcommon.so" does not match
// "libxkbcommon-x11.so.0".
bool needs(const std::vector<std::string>& needed, const std::string& prefix) {
    for (const std::string& library : needed) {
        if (library.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

const std::string kPlatform = std::string(MODULE_DIR) + "/libvantrel-platform.so";

// One binary to inspect. Both lists hold prefixes for needs(), not full library names.
struct Part {
    const char* name;
    std::string file;
    std::vector<std::string> needs;
    std::vector<std::string> needs_not;
};

std::string module(const char* name) {
    return std::string(MODULE_DIR) + "/libvantrel-" + name + ".so";
}

const std::vector<std::string> kDisplayLibraries = {"libxcb",  "libX11",       "libwayland",
                                                    "libSDL2", "libxkbcommon", "libsystemd"};

class ModulePartsTest : public ::testing::TestWithParam<Part> {};

TEST_P(ModulePartsTest, HoldsNoPartOfThePlatformLibraryAndNeedsOnlyItsOwnLibraries) {
    const Part& part = GetParam();
    // Static, so the platform library is read once per process however many parts are tested in
    // it.
    static const std::set<std::string> platform = strong_definitions(kPlatform);
    // Without this floor an empty symbol list would let the copy check below pass without
    // comparing anything.
    ASSERT_GT(platform.size(), 100u) << "the platform library defines next to nothing";
    std::vector<std::string> copied;
    for (const std::string& name : strong_definitions(part.file)) {
        if (platform.count(name))
            copied.push_back(name);
    }
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(copied.empty()) << part.file << " holds " << copied.size()
                                << " of the platform's own, the first " << copied.front();
    // The dynamic section lists direct dependencies. What a needed library pulls in itself does
    // not show up here.
    const std::vector<std::string> needed = needed_libraries(part.file);
    EXPECT_TRUE(needs(needed, "libvantrel-platform.so")) << part.file;
    for (const std::string& library : part.needs)
        EXPECT_TRUE(needs(needed, library)) << part.file << " does not link " << library;
    for (const std::string& library : part.needs_not)
        EXPECT_FALSE(needs(needed, library)) << part.file << " links " << library;
}

// The program must link none of the display libraries. The wayland row requires "libxkbcommon.so"
// and forbids "libxkbcommon-x11", a pair the prefix match keeps apart.
INSTANTIATE_TEST_SUITE_P(
    Parts, ModulePartsTest,
    ::testing::Values(
        Part{"program", PROGRAM, {}, kDisplayLibraries},
        Part{
            "x11", module("x11"), {"libxcb.so", "libxkbcommon-x11"}, {"libwayland", "libSDL2", "libsystemd"}},
        Part{"wayland",
             module("wayland"),
             {"libwayland-client", "libxkbcommon.so"},
             {"libxcb", "libX11", "libSDL2", "libsystemd", "libxkbcommon-x11"}},
        Part{"sdl", module("sdl"), {"libSDL2"}, {"libxcb", "libwayland", "libsystemd"}},
        Part{"atspi", module("atspi"), {"libsystemd"}, {"libxcb", "libX11", "libwayland", "libSDL2"}}),
    test::CaseNamed());

TEST(ModuleParts, ThePlatformLibraryNeedsNoDisplayOrBusLibrary) {
    const std::vector<std::string> needed = needed_libraries(kPlatform);
    // Also proves that the list was read: an empty one would satisfy every check in the loop
    // below.
    EXPECT_TRUE(needs(needed, "libpixman")) << "what the renderer needs is there";
    for (const std::string& library : kDisplayLibraries)
        EXPECT_FALSE(needs(needed, library)) << library;
}

}  // namespace
}  // namespace vwm
