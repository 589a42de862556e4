// The pieces of a label's text a reader reviews: characters, words,
// sentences and lines before, at and after an offset, as AT-SPI's Text asks.
#include "accessibility/text_boundaries.h"

#include <gtest/gtest.h>

namespace vwm::a11y {
namespace {

// One row of the table below: a call to text_range and the range it must return. Offsets count
// from 0, and a range runs from its first character up to, but not including, its end.
struct BoundaryCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* test_name;
    std::string text;
    // Where each line after the first begins. The first line's 0 is left out, so {13} means two
    // lines and an empty list means one.
    std::vector<int> line_starts;
    int offset;
    TextBoundary boundary;
    Around around;
    TextRange want;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside BoundaryCase; a
// failure then shows the row's name instead of its raw bytes.
void PrintTo(const BoundaryCase& c, std::ostream* os) {
    *os << c.test_name;
}

class TextBoundaryTest : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(TextBoundaryTest, RangeAroundTheOffset) {
    const BoundaryCase& c = GetParam();
    EXPECT_EQ(text_range(c.text, c.line_starts, c.offset, c.boundary, c.around), c.want);
}

// 19 characters, with blanks at 7 and 15, so the words start at 0, 8 and 16.
const std::string kTitle = "VANTREL Version 1.0";
// "Are you sure " on one line, "you want to exit?" on the next.
const std::string kWrapped = "Are you sure you want to exit?";
// The full stop is at 10 and two blanks follow it. Pieces cut at sentence starts split at 13,
// keeping the blanks with the first sentence; cut at sentence ends they split at 11, giving the
// blanks to the second.
const std::string kTwoSentences = "It is done.  Go on!";

// An empty answer still has a position, and both ends are compared: no word before the first gives
// {0, 0}, but none after the last gives {19, 19}, the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Pieces, TextBoundaryTest,
    ::testing::Values(
        BoundaryCase{"CharAt", kTitle, {}, 3, TextBoundary::Char, Around::At, {3, 4}},
        BoundaryCase{"CharBefore", kTitle, {}, 3, TextBoundary::Char, Around::Before, {2, 3}},
        BoundaryCase{"CharAfter", kTitle, {}, 3, TextBoundary::Char, Around::After, {4, 5}},
        BoundaryCase{"CharAtTheEnd", kTitle, {}, 19, TextBoundary::Char, Around::At, {0, 0}},
        BoundaryCase{"CharBeforeTheStart", kTitle, {}, 0, TextBoundary::Char, Around::Before, {0, 0}},
        BoundaryCase{"WordWithItsBlank", kTitle, {}, 2, TextBoundary::WordStart, Around::At, {0, 8}},
        BoundaryCase{"WordFromItsBlank", kTitle, {}, 7, TextBoundary::WordStart, Around::At, {0, 8}},
        BoundaryCase{"LastWord", kTitle, {}, 17, TextBoundary::WordStart, Around::At, {16, 19}},
        BoundaryCase{"NextWord", kTitle, {}, 2, TextBoundary::WordStart, Around::After, {8, 16}},
        BoundaryCase{"WordBefore", kTitle, {}, 10, TextBoundary::WordStart, Around::Before, {0, 8}},
        BoundaryCase{"NoWordBeforeTheFirst", kTitle, {}, 2, TextBoundary::WordStart, Around::Before, {0, 0}},
        BoundaryCase{"NoWordAfterTheLast", kTitle, {}, 17, TextBoundary::WordStart, Around::After, {19, 19}},
        BoundaryCase{
            "WordEndTakesTheBlankBefore", kTitle, {}, 10, TextBoundary::WordEnd, Around::At, {7, 15}},
        BoundaryCase{"SentenceStart", kTwoSentences, {}, 3, TextBoundary::SentenceStart, Around::At, {0, 13}},
        BoundaryCase{
            "SecondSentence", kTwoSentences, {}, 14, TextBoundary::SentenceStart, Around::At, {13, 19}},
        BoundaryCase{"SentenceEnd", kTwoSentences, {}, 14, TextBoundary::SentenceEnd, Around::At, {11, 19}},
        BoundaryCase{
            "FirstLineWithTheJoiningBlank", kWrapped, {13}, 4, TextBoundary::LineStart, Around::At, {0, 13}},
        BoundaryCase{"SecondLine", kWrapped, {13}, 20, TextBoundary::LineStart, Around::At, {13, 30}},
        BoundaryCase{"LineAfter", kWrapped, {13}, 4, TextBoundary::LineStart, Around::After, {13, 30}},
        BoundaryCase{"LineEndBeforeTheBlank", kWrapped, {13}, 4, TextBoundary::LineEnd, Around::At, {0, 12}},
        BoundaryCase{"OneLine", kTitle, {}, 4, TextBoundary::LineStart, Around::At, {0, 19}},
        BoundaryCase{"NegativeOffset", kTitle, {}, -1, TextBoundary::WordStart, Around::At, {0, 0}},
        BoundaryCase{"OffsetPastTheEnd", kTitle, {}, 400, TextBoundary::LineStart, Around::At, {0, 0}},
        BoundaryCase{"EmptyText", "", {}, 0, TextBoundary::WordStart, Around::At, {0, 0}},
        BoundaryCase{"UnknownBoundary", kTitle, {}, 0, static_cast<TextBoundary>(99), Around::At, {0, 0}}),
    [](const ::testing::TestParamInfo<BoundaryCase>& info) { return std::string(info.param.test_name); });

// The last argument picks the piece by number: 0 a character, 1 a word, 2 a sentence, 3 a line, 4
// the whole text across its line break.
TEST(TextPieceTest, GranularitiesAreTheBoundariesThatStartPieces) {
    EXPECT_EQ(text_piece(kTitle, {}, 9, 0), (TextRange{9, 10}));
    EXPECT_EQ(text_piece(kTitle, {}, 9, 1), (TextRange{8, 16}));
    EXPECT_EQ(text_piece(kTwoSentences, {}, 14, 2), (TextRange{13, 19}));
    EXPECT_EQ(text_piece(kWrapped, {13}, 20, 3), (TextRange{13, 30}));
    EXPECT_EQ(text_piece(kWrapped, {13}, 20, 4), (TextRange{0, 30}));
    // The offset is good here, so the empty range comes from the number 5 alone; in the next check
    // it comes from the negative offset.
    EXPECT_EQ(text_piece(kWrapped, {13}, 20, 5), (TextRange{0, 0}));
    EXPECT_EQ(text_piece(kWrapped, {13}, -5, 1), (TextRange{0, 0}));
}

}  // namespace
}  // namespace vwm::a11y
