// Breaking a message into lines.
#include <gtest/gtest.h>

#include "controls/message_box/text_wrap.h"

namespace vwm::controls {
namespace {

// Runs wrap_text with the metrics of a real system font, so the limits in the word-breaking,
// cutting and ellipsis tests are measured from sample strings with width(). SetUp loads font_
// before each test body and stops the test when no font is found. The last argument of wrap_text
// caps the number of lines: 100 keeps the cap out of the way, while 5 and 3 force it.
class TextWrapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        font_ = gfx::Font::system("", &error);
        ASSERT_TRUE(font_) << error;
    }
    int width(const std::string& s) const { return font_->text_width(s, false); }
    std::unique_ptr<gfx::Font> font_;
};

// An empty line at the start adds no space, because out is still empty then; one in the middle
// leaves two spaces in a row.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += (out.empty() ? "" : " ") + l;
    return out;
}

TEST_F(TextWrapTest, BreaksBetweenWordsWithinTheWidthKeepingEveryWord) {
    const std::string text = "one two three four five six seven eight nine ten eleven twelve";
    // The limit is exactly the width of four words, so a line that just reaches it must still fit;
    // the check of the first line depends on that.
    const int max = width("one two three four");
    const auto lines = wrap_text(*font_, text, max, 100);
    ASSERT_GT(lines.size(), 2u);
    for (const auto& l : lines) {
        EXPECT_LE(width(l), max) << l;
        EXPECT_FALSE(l.empty());
        EXPECT_NE(l.front(), ' ');
        EXPECT_NE(l.back(), ' ');
    }
    EXPECT_EQ(lines.front(), "one two three four");
    EXPECT_EQ(joined(lines), text);
}

TEST_F(TextWrapTest, LineBreaksInTheTextStartNewLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Empty text still gives one empty line, "\r\n" counts as a single break, and runs of spaces
    // shrink to one.
    for (const Case& c : {Case{"short", {"short"}}, Case{"", {""}}, Case{"a\nb", {"a", "b"}},
                          Case{"a\r\nb", {"a", "b"}}, Case{"a\rb", {"a", "b"}},
                          Case{"a\n\nb", {"a", "", "b"}}, Case{"  spaced   out  ", {"spaced out"}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrap_text(*font_, c.text, 400, 100), c.lines);
    }
}

TEST_F(TextWrapTest, AWordWiderThanALineIsCutWhereTheLineIsFull) {
    const std::string word(200, 'W');
    const int max = width("WWWWWWWWWW");
    const auto lines = wrap_text(*font_, "x " + word, max, 100);
    ASSERT_GE(lines.size(), 3u);
    // The long word starts on a fresh line instead of filling up the one that holds "x".
    EXPECT_EQ(lines.front(), "x");
    std::string rebuilt;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(width(lines[i]), max);
        EXPECT_FALSE(lines[i].empty());
        rebuilt += lines[i];
    }
    EXPECT_EQ(rebuilt, word);
}

TEST_F(TextWrapTest, TooManyLinesEndWithAnEllipsis) {
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "word ";
    const int max = width("word word word");
    const auto lines = wrap_text(*font_, text, max, 5);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.back().substr(lines.back().size() - 3), "...");
    // The dots count towards the width, so text has to give way to them.
    EXPECT_LE(width(lines.back()), max);
    // A single very long word is cut into lines just the same.
    const auto cut = wrap_text(*font_, std::string(1 << 20, 'm'), max, 3);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut.back().substr(cut.back().size() - 3), "...");
}

TEST_F(TextWrapTest, ANarrowWidthStillMakesProgress) {
    // One pixel is too narrow for a letter, yet each line must take one or wrapping would not
    // advance.
    const auto lines = wrap_text(*font_, "abc", 1, 100);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace vwm::controls
