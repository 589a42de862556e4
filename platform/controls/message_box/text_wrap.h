// Breaks a message into lines no wider than a given width: at line breaks
// in the text ("\n", "\r\n" or "\r"), between words, and inside a word that
// is wider than a whole line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gfx/font.h"

namespace vwm::controls {

// At most max_lines lines (at least one, even for an empty text); a text
// that needs more ends its last line with "...".
std::vector<std::string> wrap_text(const gfx::Font& font, std::string_view cp437, int max_width,
                                   std::size_t max_lines);

}  // namespace vwm::controls
