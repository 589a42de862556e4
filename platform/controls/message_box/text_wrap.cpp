#include "controls/message_box/text_wrap.h"

#include <algorithm>

namespace vwm::controls {
namespace {

std::vector<std::string_view> split_paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        out.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

std::vector<std::string_view> split_words(std::string_view paragraph) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < paragraph.size()) {
        while (i < paragraph.size() && paragraph[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < paragraph.size() && paragraph[i] != ' ')
            ++i;
        if (i > start)
            words.push_back(paragraph.substr(start, i - start));
    }
    return words;
}

int width_of(const gfx::Font& font, std::string_view text) {
    return font.text_width(text, false);
}

// How many leading characters of `text` fit into `width` pixels. Pens move
// by whole pixels without kerning, so widths simply add up; the scan stops
// at the first character that does not fit, however long the text.
std::size_t prefix_that_fits(const gfx::Font& font, std::string_view text, int width) {
    long used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        used += width_of(font, text.substr(i, 1));
        if (used > width)
            return i;
    }
    return text.size();
}

class LineBuilder {
  public:
    LineBuilder(const gfx::Font& font, int max_width, std::size_t max_lines, std::vector<std::string>& out)
        : font_(font), max_width_(max_width), max_lines_(max_lines), out_(out) {}

    // One line more than allowed is collected, so that the caller sees the cut.
    bool full() const { return out_.size() > max_lines_; }

    void add_word(std::string_view word) {
        while (!word.empty() && !full()) {
            if (!line_.empty()) {
                const int room = max_width_ - width_of(font_, line_) - width_of(font_, " ");
                if (room >= 0 && prefix_that_fits(font_, word, room) == word.size()) {
                    line_ += ' ';
                    line_ += word;
                    return;
                }
                finish_line();
                continue;
            }
            // A word too long for a line of its own is cut where the line is full.
            const std::size_t fit = std::max<std::size_t>(1, prefix_that_fits(font_, word, max_width_));
            line_ = std::string(word.substr(0, fit));
            word.remove_prefix(fit);
            if (!word.empty())
                finish_line();
        }
    }
    void finish_line() {
        out_.push_back(std::move(line_));
        line_.clear();
    }

  private:
    const gfx::Font& font_;
    int max_width_;
    std::size_t max_lines_;
    std::vector<std::string>& out_;
    std::string line_;
};

}  // namespace

std::vector<std::string> wrap_text(const gfx::Font& font, std::string_view cp437, int max_width,
                                   std::size_t max_lines) {
    max_lines = std::max<std::size_t>(1, max_lines);
    std::vector<std::string> lines;
    LineBuilder builder(font, std::max(1, max_width), max_lines, lines);
    for (std::string_view paragraph : split_paragraphs(cp437)) {
        for (std::string_view word : split_words(paragraph))
            builder.add_word(word);
        if (builder.full())
            break;
        builder.finish_line();
    }
    if (lines.size() > max_lines) {
        lines.resize(max_lines);
        std::string& last = lines.back();
        while (!last.empty() && width_of(font, last + "...") > max_width)
            last.pop_back();
        last += "...";
    }
    return lines;
}

}  // namespace vwm::controls
