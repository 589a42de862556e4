// Where everything of a message box goes, from its font, text, caption,
// style and the screen it must fit on. Coordinates are the box's client
// area's (origin lower left, y up).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "controls/message_box/style.h"
#include "gfx/font.h"

namespace vwm::controls {

struct MessageBoxLayout {
    Size client;                     // the client area: text, icon and buttons
    Rect icon;                       // empty when the style has none
    std::vector<std::string> lines;  // the text, word-wrapped
    Point first_baseline;            // left end of the first line's baseline
    int line_height = 0;             // from one baseline to the next, downward
    std::vector<Rect> buttons;       // one per style button, left to right
};

// `chrome` is what the frame adds around the client (borders and title bar),
// so that the whole box fits on the screen.
MessageBoxLayout layout_message_box(const gfx::Font& font, std::string_view text, std::string_view caption,
                                    const MessageBoxStyle& style, Size screen, Size chrome);

}  // namespace vwm::controls
