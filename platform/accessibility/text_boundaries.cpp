/*
 * Cuts a text into pieces by first listing the offsets where pieces meet, then picking the pair of
 * neighbours around the asked offset. boundaries() builds that sorted list for words, sentences
 * and lines, and text_range() searches it and steps one piece back or forward. Single characters
 * skip the list. text_piece() maps its granularity numbers onto text_range(), apart from the
 * paragraph, which is the whole text.
 */
#include "accessibility/text_boundaries.h"

#include <algorithm>

namespace vwm::a11y {
namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool ends_sentence(char c) {
    return c == '.' || c == '!' || c == '?';
}

// Every offset where a piece of that kind begins, with 0 and the text's end.
std::vector<int> boundaries(std::string_view text, const std::vector<int>& line_starts, TextBoundary kind) {
    const int n = static_cast<int>(text.size());
    // For "Hi. Go" the list is 0, 4, 6 for word and sentence starts, and 0, 3, 6 for word and
    // sentence ends.
    std::vector<int> b{0};
    const auto at = [&](int i) { return text[static_cast<std::size_t>(i)]; };
    for (int i = 1; i < n; ++i) {
        switch (kind) {
            case TextBoundary::WordStart:
                if (!blank(at(i)) && blank(at(i - 1)))
                    b.push_back(i);
                break;
            case TextBoundary::WordEnd:
                if (blank(at(i)) && !blank(at(i - 1)))
                    b.push_back(i);
                break;
            case TextBoundary::SentenceStart:
                // The first character after the blanks that follow a sentence's end.
                if (!blank(at(i)) && blank(at(i - 1))) {
                    int j = i - 1;
                    while (j > 0 && blank(at(j)))
                        --j;
                    if (ends_sentence(at(j)))
                        b.push_back(i);
                }
                break;
            case TextBoundary::SentenceEnd:
                if (ends_sentence(at(i - 1)) && blank(at(i)))
                    b.push_back(i);
                break;
            default:
                break;
        }
    }
    for (int start : line_starts) {
        // Offset 0 and the text's end are in the list anyway, and a start outside the text would
        // make the reads below go out of bounds.
        if (start <= 0 || start >= n)
            continue;
        if (kind == TextBoundary::LineStart)
            b.push_back(start);
        // A line ends before the blank that joins it to the next.
        if (kind == TextBoundary::LineEnd)
            b.push_back(blank(at(start - 1)) ? start - 1 : start);
    }
    b.push_back(n);
    // The search in text_range needs rising offsets, and a repeated one would make an empty piece.
    // A line start of 1 after a leading blank, for instance, gives a line end at 0 again.
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    return b;
}

}  // namespace

TextRange text_range(std::string_view text, const std::vector<int>& line_starts, int offset,
                     TextBoundary boundary, Around around) {
    const int n = static_cast<int>(text.size());
    if (boundary == TextBoundary::Char) {
        // Before the text's end is its last character: in "ab", offset 2 gives 1 to 2. At that
        // same offset there is no character, so the range is empty.
        const int at = offset + (around == Around::Before ? -1 : around == Around::After ? 1 : 0);
        if (offset < 0 || offset > n || at < 0 || at >= n)
            return TextRange{};
        return TextRange{at, at + 1};
    }
    // Rejects values cast from outside the enum. With n above 0 the list holds at least 0 and n,
    // which the clamp below relies on.
    if (boundary > TextBoundary::LineEnd || offset < 0 || offset > n || n == 0)
        return TextRange{};
    const std::vector<int> b = boundaries(text, line_starts, boundary);
    // The piece holding the offset (the last one for the text's end).
    std::size_t k = static_cast<std::size_t>(std::upper_bound(b.begin(), b.end(), offset) - b.begin());
    // With the list 0, 4, 6, offset 4 finds position 2 and gives k = 1, the piece 4 to 6. Offset 6
    // finds position 3, which is clamped to the same piece.
    k = std::clamp<std::size_t>(k, 1, b.size() - 1) - 1;  // b[k] <= offset < b[k + 1]
    if (around == Around::Before) {
        if (k == 0)
            return TextRange{};
        --k;
    } else if (around == Around::After) {
        // With no piece after this one the empty range sits at the text's end, while a missing
        // piece before gives 0 to 0.
        if (k + 2 >= b.size())
            return TextRange{n, n};
        ++k;
    }
    return TextRange{b[k], b[k + 1]};
}

TextRange text_piece(std::string_view text, const std::vector<int>& line_starts, int offset,
                     std::uint32_t granularity) {
    const int n = static_cast<int>(text.size());
    if (offset < 0 || offset > n)
        return TextRange{};
    // The start kinds are used, so a word, sentence or line includes the blanks up to the next
    // one.
    switch (granularity) {
        case 0:
            return text_range(text, line_starts, offset, TextBoundary::Char, Around::At);
        case 1:
            return text_range(text, line_starts, offset, TextBoundary::WordStart, Around::At);
        case 2:
            return text_range(text, line_starts, offset, TextBoundary::SentenceStart, Around::At);
        case 3:
            return text_range(text, line_starts, offset, TextBoundary::LineStart, Around::At);
        case 4:
            return TextRange{0, n};  // one paragraph
        default:
            return TextRange{};
    }
}

}  // namespace vwm::a11y
