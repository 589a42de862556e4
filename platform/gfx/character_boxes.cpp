/*
 * Lays out one box per visible character: the text is parsed for mnemonics, measured and placed in
 * the rectangle, and a pen then walks its baseline.
 */
#include "gfx/character_boxes.h"

#include "gfx/mnemonic_text.h"
#include "gfx/text_layout.h"

namespace vwm::gfx {

// Boxes abut: advances 8 and 6 from x = 10 start at 10 and 18.
std::vector<Rect> line_character_boxes(const Font& font, Point baseline_left, std::string_view visible) {
    std::vector<Rect> boxes;
    boxes.reserve(visible.size());
    std::int64_t pen = baseline_left.x;
    for (char ch : visible) {
        // Plain char may be signed; without the cast, codes above 127 could turn negative.
        const int advance = font.glyph(static_cast<std::uint8_t>(ch)).advance;
        boxes.push_back(
            Rect{static_cast<std::int32_t>(pen), baseline_left.y - font.descent(), advance, font.height()});
        pen += advance;
    }
    return boxes;
}

std::vector<Rect> character_boxes_in_rect(const Font& font, Rect r, std::string_view cp437,
                                          std::uint32_t dt_flags) {
    // Results are indexed by text.visible, not by cp437.
    const MnemonicText text = parse_mnemonic(cp437, (dt_flags & kTextMnemonic) != 0);
    const LineMetrics metrics{font.text_width(text.visible, false), font.ascent(), font.descent()};
    return line_character_boxes(font, place_line(r, metrics, dt_flags), text.visible);
}

}  // namespace vwm::gfx
