// Bad resource scripts stop the compiler at FILE:LINE:COLUMN with a message.
#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "compiler.h"
#include "support/case_name.h"

namespace vrc {
namespace {

// Each case compiles one faulty script from files held in memory and checks where the error is
// reported and what it says. The table holds the script, an optional picture body and the expected
// position and message, and one parameterised test runs them all. Positions count from 1 and
// belong to the file at fault, so editing a script or the shared picture header can move the
// expected numbers.
constexpr const char* kHeader = "#define ID_MENU 100\n#define IDM_ONE 101\n";
constexpr const char* kPicture =
    "hotspot 0 0\npalette\n"
    "0 0 0 0\n1 0 0 0\n2 0 0 0\n3 0 0 0\n4 0 0 0\n5 0 0 0\n6 0 0 0\n7 0 0 0\n"
    "8 0 0 0\n9 0 0 0\n10 0 0 0\n11 0 0 0\n12 0 0 0\n13 0 0 0\n14 0 0 0\n15 0 0 0\n"
    "picture\n";

struct ErrorCase {
    const char* name;
    const char* script;
    const char* picture;  // the contents of pic.icon, nullptr for none
    const char* position;
    const char* message;  // a part of the message
};

const ErrorCase kCases[] = {
    {"unknown keyword", "#include \"ids.h\"\nMENU ID_MENU\nBEGIN\n    MENUITM \"One\", IDM_ONE, 0, 0\nEND\n",
     nullptr, "test.rc:4:5", "unknown keyword 'MENUITM'"},
    {"undefined symbol", "#include \"ids.h\"\nMENU ID_MENU\nBEGIN\n  MENUITEM \"One\", IDM_TWO, 0, 0\nEND\n",
     nullptr, "test.rc:4:19", "undefined symbol 'IDM_TWO'"},
    {"missing END at end of file", "MENU 1\nBEGIN\n  SUBMENU \"A\", 2, 0, 0\n  BEGIN\n  END\n", nullptr,
     "test.rc:6:1", "missing END for the BEGIN at line 2 column 1"},
    {"missing END before next resource", "MENU 1\nBEGIN\n  MENUITEM \"A\", 2, 0, 0\nMENU 2\nBEGIN\nEND\n",
     nullptr, "test.rc:4:1", "missing END"},
    {"text outside code page 437", "MENU 1\nBEGIN\n  MENUITEM \"Sn\xE2\x98\x83w\", 2, 0, 0\nEND\n", nullptr,
     "test.rc:3:15", "not representable in code page 437"},
    {"id out of range", "MENU 1\nBEGIN\n  MENUITEM \"A\", 65536, 0, 0\nEND\n", nullptr, "test.rc:3:17",
     "out of range"},
    {"coordinate out of range", "DLGTEMPLATE 1\nBEGIN\n  DIALOG \"T\", 1, 0, -32769, 10, 10, 0\nEND\n",
     nullptr, "test.rc:3:21", "y -32769 is out of range"},
    {"negative size", "DLGTEMPLATE 1\nBEGIN\n  DIALOG \"T\", 1, 0, 0, 10, -1, 0\nEND\n", nullptr,
     "test.rc:3:28", "cy -1 is out of range (0 to 32767)"},
    {"missing icon picture", "POINTER 1 \"nothere.icon\"\n", nullptr, "test.rc:1:11",
     "cannot find icon picture"},
    {"picture digit", "POINTER 1 \"pic.icon\"\n", "00\n0G\n", "pic.icon:21:2", "'G' is not a palette index"},
    {"picture ragged row", "POINTER 1 \"pic.icon\"\n", "000\n00\n", "pic.icon:21:1", "pixels wide"},
    {"picture without rows", "POINTER 1 \"pic.icon\"\n", "", "pic.icon:20:1", "no picture rows"},
    {"unterminated string", "MENU 1\nBEGIN\n  MENUITEM \"A, 2, 0, 0\nEND\n", nullptr, "test.rc:3:12",
     "never closed"},
    {"unknown directive", "#pragma once\n", nullptr, "test.rc:1:2", "unknown directive #pragma"},
    {"unclosed ifdef", "#ifndef X\n#define X\n", nullptr, "test.rc:1:1", "missing #endif"},
    {"duplicate resource", "DLGINCLUDE 1 \"a.h\"\nDLGINCLUDE 1 \"b.h\"\n", nullptr, "test.rc:2:1",
     "defined twice"},
    {"submenu style in MENUITEM", "MENU 1\nBEGIN\n  MENUITEM \"A\", 2, MIS_SUBMENU, 0\nEND\n", nullptr,
     "test.rc:3:20", "may not hold MIS_SUBMENU"},
};

class ScriptErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptErrors, ReportsPositionAndMessage) {
    const ErrorCase& c = GetParam();
    std::map<std::string, std::string> files{{"test.rc", c.script}, {"ids.h", kHeader}};
    if (c.picture != nullptr) {
        files["pic.icon"] = std::string(kPicture) + c.picture;
    }
    MemoryFiles memory(files);
    const CompileResult result = compile_script("test.rc", memory);
    ASSERT_FALSE(result.ok());
    // Holds even when an earlier resource was fine, as in the duplicate case, where the first
    // DLGINCLUDE is valid.
    EXPECT_TRUE(result.resources.empty());
    const std::string text = result.error->describe();
    // The colons inside FILE:LINE:COLUMN have no space after them, so the first ": " ends the
    // position.
    EXPECT_EQ(text.substr(0, text.find(": ")), c.position) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptErrors, testing::ValuesIn(kCases), vwm::test::CaseNamed{});

}  // namespace
}  // namespace vrc
