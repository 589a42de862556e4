// Where characters, words, sentences and lines of a label's text begin and
// end, as AT-SPI's Text asks (AtspiTextBoundaryType for GetTextAtOffset and
// its kin, AtspiTextGranularity for GetStringAtOffset), by character offset
// into code page 437 text (one byte a character). Words are runs of
// non-blanks; a sentence ends after '.', '!' or '?' before a blank or the
// end; lines start where the caller says (a wrapped label's lines).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vwm::a11y {

struct TextRange {
    int start = 0;
    int end = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// AtspiTextBoundaryType.
enum class TextBoundary : std::uint32_t {
    Char = 0,
    WordStart = 1,
    WordEnd = 2,
    SentenceStart = 3,
    SentenceEnd = 4,
    LineStart = 5,
    LineEnd = 6,
};

enum class Around { Before, At, After };

// The range of `boundary` kind before, at or after `offset`; empty at the
// text's ends. `line_starts` holds the offset of each line but the first.
TextRange text_range(std::string_view text, const std::vector<int>& line_starts, int offset,
                     TextBoundary boundary, Around around);

// AtspiTextGranularity 0..4 (char, word, sentence, line, paragraph): the
// piece the offset is in; nullopt-like {0, 0} past the end.
TextRange text_piece(std::string_view text, const std::vector<int>& line_starts, int offset,
                     std::uint32_t granularity);

}  // namespace vwm::a11y
