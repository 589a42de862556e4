/*
 * Tests how input scripts are parsed from text and loaded from files. The text tests go through
 * must_parse or parse_error, which fix the file name "s.txt" and a 640x480 screen, so expected
 * messages and coordinate limits can be written out literally. The ScriptFile tests write real
 * files into a directory of their own, to cover what depends on the file system: open and read
 * failures, the size limit and output paths that lead back to the script. Errors about a line are
 * expected to start with the file name and the line number.
 */
#include "automation/input_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "vwm/wm.h"

namespace vwm {
namespace {

// Valid coordinates therefore run from 0 to 639 and from 0 to 479.
constexpr Size kScreen{640, 480};

// The EXPECT does not stop the test, and a failed parse gives back an empty script. Callers that
// index into the commands must first ASSERT their number.
InputScript must_parse(std::string_view text) {
    std::string error;
    auto script = parse_input_script(text, "s.txt", kScreen, &error);
    EXPECT_TRUE(script) << error;
    return script ? *script : InputScript{};
}

// If the text is wrongly accepted, the failure shows that text, and the error the caller goes on
// to search is most likely empty.
std::string parse_error(std::string_view text) {
    std::string error;
    const auto script = parse_input_script(text, "s.txt", kScreen, &error);
    EXPECT_FALSE(script) << text;
    return error;
}

// Each command stands on its own line, so command i must report line i + 1. The click and dblclick
// coordinates are the two extreme corners of the screen, and the screenshot path holds a blank to
// show that a path runs to the end of the line.
TEST(InputScript, EveryCommand) {
    const InputScript script = must_parse(
        "wait\n"
        "move 1 2\n"
        "press 3 4\n"
        "release 5 6\n"
        "click 639 479\n"
        "dblclick 0 0\n"
        "key Alt+F4\n"
        "type Hello, world\n"
        "screenshot out/shot 1.png\n"
        "dump tree.json\n");
    // Must hold before the loop, which indexes the ten expected kinds by command number.
    ASSERT_EQ(script.commands.size(), 10u);
    const auto& c = script.commands;
    using K = ScriptCommandKind;
    const K kinds[] = {K::Wait,        K::Move, K::Press, K::Release,    K::Click,
                       K::DoubleClick, K::Key,  K::Type,  K::Screenshot, K::Dump};
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c[i].kind, kinds[i]) << i;
        EXPECT_EQ(c[i].line, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(c[1].pos, (Point{1, 2}));
    EXPECT_EQ(c[2].pos, (Point{3, 4}));
    EXPECT_EQ(c[3].pos, (Point{5, 6}));
    EXPECT_EQ(c[4].pos, (Point{639, 479}));
    EXPECT_EQ(c[5].pos, (Point{0, 0}));
    EXPECT_EQ(c[6].key.vk, VK_F4);
    EXPECT_EQ(c[6].key.mods, KC_ALT);
    EXPECT_EQ(c[7].text, "Hello, world");
    EXPECT_EQ(c[8].text, "out/shot 1.png");
    EXPECT_EQ(c[9].text, "tree.json");
    EXPECT_EQ(script.file, "s.txt");
}

TEST(InputScript, CommentsBlankLinesAndLineNumbers) {
    const InputScript script = must_parse(
        "# a comment\n"
        "\n"
        "   \t\n"
        "  # indented comment\n"
        "  click 10 20  \r\n"
        "key Enter\r\n"
        "wait");  // no final newline
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[0].line, 5);
    EXPECT_EQ(script.commands[0].pos, (Point{10, 20}));
    EXPECT_EQ(script.commands[1].line, 6);
    EXPECT_EQ(script.commands[2].line, 7);
    EXPECT_TRUE(must_parse("").commands.empty());
    EXPECT_TRUE(must_parse("# only a comment\n\n").commands.empty());
}

// Exactly one blank separates `type` from its text, so with two blanks the second is typed, and so
// is a trailing blank. The text is converted to code page 437: the two bytes C3 A9 become the
// single byte 82.
TEST(InputScript, TypeKeepsTheRestOfTheLine) {
    const InputScript script = must_parse(
        "type  two leading, trailing blank \n"
        "type # not a comment\n"
        "type caf\xC3\xA9\n");  // UTF-8 e-acute, 0x82 in code page 437
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[0].text, " two leading, trailing blank ");
    EXPECT_EQ(script.commands[1].text, "# not a comment");
    EXPECT_EQ(script.commands[2].text, "caf\x82");
}

// The blanks before the '#' go away with the comment, so "hello", two tabs and a comment type just
// "hello". In "type #1" the one blank is the separator, which leaves the '#' as the first
// character of the text.
TEST(InputScript, AHashAfterABlankStartsAComment) {
    struct Case {
        const char* line;
        ScriptCommandKind kind;
        const char* text;  // Type: what is typed
    };
    using K = ScriptCommandKind;
    const Case cases[] = {
        {"key Enter # c", K::Key, ""},
        {"key Enter\t#c", K::Key, ""},
        {"click 1 2 # the corner", K::Click, ""},
        {"wait #", K::Wait, ""},
        {"close # the host's close button", K::Close, ""},
        {"dump d.json # the tree", K::Dump, "d.json"},
        {"type hello # greet", K::Type, "hello"},
        {"type hello\t\t# greet", K::Type, "hello"},
        {"type #1", K::Type, "#1"},  // the text starts right after the one blank
        {"type a#b", K::Type, "a#b"},
        {"type  two # blanks", K::Type, " two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const InputScript script = must_parse(c.line);
        ASSERT_EQ(script.commands.size(), 1u);
        EXPECT_EQ(script.commands[0].kind, c.kind);
        if (c.kind == K::Key) {
            EXPECT_EQ(script.commands[0].key.vk, VK_NEWLINE);
        }
        // For the other kinds the table's text is a mere filler and is not compared.
        if (c.kind == K::Type || c.kind == K::Dump) {
            EXPECT_EQ(script.commands[0].text, c.text);
        }
    }
    // A '#' inside a word is no comment.
    EXPECT_NE(parse_error("wait#x").find("unknown command \"wait#x\""), std::string::npos);
    // The first blank is the separator and the second starts the comment, so no text is left to
    // type.
    EXPECT_NE(parse_error("type  # nothing left").find("type needs the text"), std::string::npos);
}

// The mark does not shift the line count. On a later line the same three bytes become part of the
// command word, which is then unknown.
TEST(InputScript, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    const InputScript script = must_parse("\xEF\xBB\xBFkey Enter\nwait\n");
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].kind, ScriptCommandKind::Key);
    EXPECT_EQ(script.commands[0].line, 1);
    // Only in front of the first line.
    EXPECT_NE(parse_error("wait\n\xEF\xBB\xBFwait\n").find("s.txt:2: unknown command"), std::string::npos);
}

// Script text is quoted in messages with control bytes written as \x escapes, so printing an error
// does not send them to a terminal. Quotes are cut at 80 characters and end in "...": the lines of
// about a million letters must still give a message under 600 bytes.
TEST(InputScript, ErrorsQuoteTheLineEscapedAndCut) {
    struct Case {
        std::string line;
        std::string shown;  // how the bad part appears in the message
    };
    const Case cases[] = {
        {"\x1b[2Jjump", "unknown command \"\\x1b[2Jjump\""},
        {"key Alt+\x1b]0;x\x07", "\"\\x1b]0;x\\x07\" is not a key name"},
        {"click 1 \x9b", "\"click 1 \\x9b\": X must"},
        {std::string(1 << 20, 'j'), "unknown command \"" + std::string(80, 'j') + "...\""},
        {"key " + std::string(1 << 20, 'k'), "key \"" + std::string(80, 'k') + "...\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string error = parse_error(c.line + "\n");
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        EXPECT_LT(error.size(), 600u);
        // Checks the whole message, not just the quoted part. Besides the ASCII control codes,
        // 0x9b is excluded because some terminals take that single byte as the start of a control
        // sequence.
        for (char ch : error)
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f ||
                         static_cast<unsigned char>(ch) == 0x9b)
                << error;
    }
}

struct BadLine {
    const char* line;
    const char* message;  // part of what the error must say
};

// Covers unknown commands, wrong argument counts, coordinates off the screen, bad chords, text
// that cannot be typed and unsuitable file names. Numbers must be plain digits: a sign, a fraction
// or a value too large for an int gets the same range message. A bare ".png" is refused although
// it has the right ending.
TEST(InputScript, BadLinesNameFileLineAndProblem) {
    const BadLine cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"Click 1 2", "unknown command \"Click\""},
        {"wait 3", "wait takes no arguments"},
        {"move", "move takes two numbers"},
        {"move 1", "move takes two numbers"},
        {"move 1 2 3", "move takes two numbers"},
        {"click x 2", "inside the screen"},
        {"click -1 2", "inside the screen"},
        {"click +1 2", "inside the screen"},
        {"click 640 0", "X must be a whole number from 0 to 639 and Y from 0 to 479"},
        {"press 0 480", "inside the screen"},
        {"release 99999999999 1", "inside the screen"},
        {"dblclick 1.5 2", "inside the screen"},
        {"key", "key takes one chord"},
        {"key Alt + F4", "key takes one chord"},
        {"key Hyper+X", "\"hyper\" is not a modifier"},
        {"type", "type needs the text"},
        {"type \xE2\x82\xAC", "no code page 437 equivalent"},  // the euro sign
        {"type \xC3", "not valid UTF-8"},
        {"type a\tb", "control characters"},
        {"screenshot", "ending in .png"},
        {"screenshot shot.bmp", "ending in .png"},
        {"screenshot .png", "ending in .png"},
        {"dump tree.txt", "ending in .json"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        // The valid line and the comment in front put the bad line third, which shows that
        // comments count towards the reported number.
        const std::string error = parse_error(std::string("wait\n# comment\n") + c.line + "\nwait\n");
        // rfind with position 0 matches at the very start or not at all, so this is a starts-with
        // test.
        EXPECT_EQ(error.rfind("s.txt:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(InputScript, OneBadLineRejectsTheWholeScriptAndTheFirstIsReported) {
    const std::string error = parse_error("click 1 1\nclick 2 2\nbogus\nclick 3 3\nalso bogus\n");
    EXPECT_EQ(error.rfind("s.txt:3: ", 0), 0u) << error;
}

// The point 1023, 767 is the last pixel of a 1024x768 screen and lies outside a 640x480 one, so
// the same text passes or fails by the size alone.
TEST(InputScript, CoordinatesAreCheckedAgainstTheGivenScreen) {
    std::string error;
    EXPECT_TRUE(parse_input_script("click 1023 767\n", "s", Size{1024, 768}, &error)) << error;
    EXPECT_FALSE(parse_input_script("click 1023 767\n", "s", Size{640, 480}, &error));
}

// Gives each test a directory that write creates when first needed. The process id in its name
// keeps test processes running at the same time apart. TearDown also works when nothing was
// created, since remove_all accepts a path that does not exist.
class ScriptFile : public ::testing::Test {
  protected:
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir_);
        const std::string path = dir_ + "/" + name;
        // Binary mode stores the bytes as given. The temporary stream is closed at the end of the
        // statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir_ =
        std::filesystem::temp_directory_path().string() + "/vwm_script_test_" + std::to_string(::getpid());
};

TEST_F(ScriptFile, LoadsAFile) {
    const std::string path = write("ok.txt", "click 5 5\nkey Escape\n");
    std::string error;
    const auto script = load_input_script(path, kScreen, &error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->file, path);
    EXPECT_EQ(script->commands.size(), 2u);
}

TEST_F(ScriptFile, ErrorsCarryThePathAsGiven) {
    const std::string path = write("bad.txt", "wait\nwait\nclick 9999 1\n");
    std::string error;
    EXPECT_FALSE(load_input_script(path, kScreen, &error));
    EXPECT_EQ(error.rfind(path + ":3: ", 0), 0u) << error;
}

// The two messages tell failing to open from failing to read: a directory can be opened for
// reading, but reading it fails. The reason at the end is the system's own error text.
TEST_F(ScriptFile, UnreadableFilesAreClearErrors) {
    std::string error;
    EXPECT_FALSE(load_input_script(dir_ + "/missing.txt", kScreen, &error));
    EXPECT_EQ(error, dir_ + "/missing.txt: cannot open the input script: No such file or directory");

    std::filesystem::create_directories(dir_ + "/a_directory");
    EXPECT_FALSE(load_input_script(dir_ + "/a_directory", kScreen, &error));
    EXPECT_EQ(error, dir_ + "/a_directory: cannot read the input script: Is a directory");
}

TEST_F(ScriptFile, OversizedFilesAreRefused) {
    // A single comment would be a valid script, so its size is the one reason to refuse it: one
    // byte over the limit.
    const std::string text(kMaxScriptBytes + 1, '#');  // one long comment line
    const std::string path = write("huge.txt", text);
    std::string error;
    EXPECT_FALSE(load_input_script(path, kScreen, &error));
    EXPECT_NE(error.find("larger than 16 MiB"), std::string::npos) << error;
}

// The script may be reached by its own path, by a detour through "sub/..", by a symbolic link or
// by a hard link. The script is named .png and the links .json because screenshot and dump each
// demand their own ending and would otherwise fail for that reason first.
TEST_F(ScriptFile, NoPictureOrDumpMayOverwriteTheScript) {
    const std::string script = write("self.png", "");
    std::filesystem::create_symlink(script, dir_ + "/link.json");
    std::filesystem::create_hard_link(script, dir_ + "/hard.json");
    const std::string others[] = {
        "screenshot " + script,
        "screenshot " + dir_ + "/./sub/../self.png",
        "dump " + dir_ + "/link.json",
        "dump " + dir_ + "/hard.json",
    };
    // The detour through "sub/.." needs this directory to exist for the path to resolve.
    std::filesystem::create_directories(dir_ + "/sub");
    for (const std::string& line : others) {
        SCOPED_TRACE(line);
        std::ofstream(script, std::ios::binary) << "wait\n" << line << "\n";
        std::string error;
        EXPECT_FALSE(load_input_script(script, kScreen, &error));
        EXPECT_EQ(error.rfind(script + ":2: ", 0), 0u) << error;
        EXPECT_NE(error.find("is the input script itself"), std::string::npos) << error;
    }
    // Another file of the same name elsewhere is fine.
    std::ofstream(script, std::ios::binary) << "screenshot " + dir_ + "/sub/self.png\n";
    std::string error;
    EXPECT_TRUE(load_input_script(script, kScreen, &error)) << error;
}

TEST_F(ScriptFile, BinaryJunkIsRejectedNotRun) {
    // The length of 10 keeps the zero bytes, at which a plain C string would end. The literal is
    // split after \x7F because the E that follows would be read as another hex digit.
    const std::string path = write("junk.bin", std::string("\x7F"
                                                           "ELF\x02\x01\x01\0\0\0",
                                                           10) +
                                                   "\n\xFF\xFE");
    std::string error;
    EXPECT_FALSE(load_input_script(path, kScreen, &error));
    EXPECT_EQ(error.rfind(path + ":1: unknown command", 0), 0u) << error;
}

}  // namespace
}  // namespace vwm
