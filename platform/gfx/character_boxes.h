// Where each character of a line of text is drawn, for a screen reader's
// character review, braille routing and a magnifier: one box per
// character, from the pen's start on the baseline along the font's
// advances, as tall as the font. Painter::draw_text_in_rect places its line
// the same way (place_line).
#pragma once

#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "gfx/font.h"

namespace vwm::gfx {

// `visible` is code page 437 without mnemonic markers, one box per byte.
std::vector<Rect> line_character_boxes(const Font& font, Point baseline_left, std::string_view visible);

// The boxes of `cp437` as draw_text_in_rect draws it in `r` with `dt_flags`.
std::vector<Rect> character_boxes_in_rect(const Font& font, Rect r, std::string_view cp437,
                                          std::uint32_t dt_flags);

}  // namespace vwm::gfx
