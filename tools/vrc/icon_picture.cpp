/*
 * Reads the icon text line by line, with a section state that moves from header to palette to
 * picture and never back. Lines are split into words that remember their column, so an error can
 * point at the exact word or pixel. Checks that need the whole file, such as the hot spot lying
 * inside the picture, wait until the last line is read.
 */
#include "icon_picture.h"

#include <charconv>
#include <sstream>

#include "compile_error.h"

namespace vrc {
namespace {

struct Word {
    std::string text;
    // Counts from 1, in bytes.
    int column = 1;
};

// Splits a line at blanks, dropping a trailing # comment.
std::vector<Word> split_words(const std::string& line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '#') {
            break;
        }
        // A carriage return counts as a blank, so files with CRLF line ends read the same as
        // others.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        Word word{"", static_cast<int>(i) + 1};
        // A # ends the word even with no blank before it: "12#x" yields "12".
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
            word.text += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

// The whole word has to be consumed, so "12x" is refused, and so is "+5", because from_chars takes
// no plus sign. A value too big for int gets the "expected a number" message; "-1" parses and then
// fails the range check.
int number(const std::string& file, int line, const Word& word, int min, int max, const char* what) {
    int value = 0;
    const auto [end, ec] = std::from_chars(word.text.data(), word.text.data() + word.text.size(), value);
    if (ec != std::errc{} || end != word.text.data() + word.text.size()) {
        throw CompileError({file, line, word.column},
                           std::string("expected a number for the ") + what + ", found '" + word.text + "'");
    }
    if (value < min || value > max) {
        throw CompileError({file, line, word.column}, std::string(what) + " " + word.text +
                                                          " is out of range (" + std::to_string(min) +
                                                          " to " + std::to_string(max) + ")");
    }
    return value;
}

// Returns -1 for a character that is not a hex digit.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

IconPicture parse_icon_picture(const std::string& file, const std::string& text) {
    enum class Section { Header, Palette, Picture } section = Section::Header;
    IconPicture picture;
    bool have_hotspot = false;
    int palette_entries = 0;
    int line_number = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++line_number;
        const std::vector<Word> words = split_words(line);
        if (words.empty()) {
            continue;
        }
        const SourceLocation at{file, line_number, words[0].column};
        const std::string& first = words[0].text;
        // Tested before the keywords, so once the picture starts each non-empty line is a row. A
        // hotspot line placed after it fails as a row with a blank inside.
        if (section == Section::Picture) {
            if (words.size() != 1) {
                throw CompileError({file, line_number, words[1].column}, "picture row has a blank inside it");
            }
            // Width 0 means no row has been read yet; a word is never empty, so the first row
            // always sets it.
            if (picture.width == 0) {
                picture.width = static_cast<int>(first.size());
                if (picture.width > kMaxPictureSize) {
                    throw CompileError(
                        at, "picture is wider than " + std::to_string(kMaxPictureSize) + " pixels");
                }
            } else if (static_cast<int>(first.size()) != picture.width) {
                throw CompileError(at, "picture row is " + std::to_string(first.size()) +
                                           " pixels wide, the first row " + std::to_string(picture.width));
            }
            // Counted before the test, so the 64th row passes and the 65th throws.
            if (++picture.height > kMaxPictureSize) {
                throw CompileError(at, "picture is taller than " + std::to_string(kMaxPictureSize) + " rows");
            }
            for (std::size_t i = 0; i < first.size(); ++i) {
                const int index = hex_digit(first[i]);
                if (index < 0) {
                    throw CompileError({file, line_number, words[0].column + static_cast<int>(i)},
                                       std::string("'") + first[i] + "' is not a palette index (0-9, A-F)");
                }
                // Rows are appended whole and have equal width, so pixels holds width * height
                // entries, the layout IconPicture::at indexes into.
                picture.pixels.push_back(static_cast<std::uint8_t>(index));
            }
            continue;
        }
        // Accepted before the palette or among its entries; a repeated line replaces the earlier
        // hot spot.
        if (first == "hotspot") {
            if (words.size() != 3) {
                throw CompileError(at, "hotspot needs two numbers, x and y");
            }
            // The picture size is not known yet, so 255 is only a rough bound; the exact test
            // follows after the loop.
            picture.hotspot_x =
                static_cast<std::int16_t>(number(file, line_number, words[1], 0, 255, "hot spot x"));
            picture.hotspot_y =
                static_cast<std::int16_t>(number(file, line_number, words[2], 0, 255, "hot spot y"));
            have_hotspot = true;
        } else if (first == "palette" && words.size() == 1 && section == Section::Header) {
            section = Section::Palette;
        } else if (first == "picture" && words.size() == 1) {
            if (palette_entries != 16) {
                throw CompileError(at, "the palette needs 16 entries before the picture, found " +
                                           std::to_string(palette_entries));
            }
            section = Section::Picture;
        } else if (section == Section::Palette) {
            if (words.size() != 4) {
                throw CompileError(at, "palette entry needs an index and red, green and blue");
            }
            const int index = number(file, line_number, words[0], 0, 15, "palette index");
            // Requiring the index to equal the count so far rules out gaps and duplicates, so a
            // count of 16 means that the whole array has been filled.
            if (index != palette_entries) {
                throw CompileError(at, "palette index " + std::to_string(index) + " out of order, expected " +
                                           std::to_string(palette_entries));
            }
            picture.palette[static_cast<std::size_t>(index)] = vwm::res::PaletteEntry{
                static_cast<std::uint8_t>(number(file, line_number, words[1], 0, 255, "red value")),
                static_cast<std::uint8_t>(number(file, line_number, words[2], 0, 255, "green value")),
                static_cast<std::uint8_t>(number(file, line_number, words[3], 0, 255, "blue value"))};
            ++palette_entries;
        } else {
            throw CompileError(at, "unknown keyword '" + first + "' in icon picture");
        }
    }
    // Faults of the file as a whole are reported on the line after the last one read.
    const SourceLocation end{file, line_number + 1, 1};
    if (section != Section::Picture || picture.height == 0) {
        throw CompileError(end, "icon picture has no picture rows");
    }
    if (!have_hotspot) {
        throw CompileError(end, "icon picture has no hotspot line");
    }
    // Coordinates count from 0, so in a picture 32 pixels wide the largest hot spot x is 31.
    if (picture.hotspot_x >= picture.width || picture.hotspot_y >= picture.height) {
        throw CompileError(end, "hot spot lies outside the picture");
    }
    return picture;
}

}  // namespace vrc
