#include "controls/message_box/layout.h"

#include <algorithm>

#include "controls/message_box/text_wrap.h"

namespace vwm::controls {
namespace {

struct Spacing {
    int margin;  // around the contents and between text and buttons
    int gap;     // between the icon and the text, and between buttons
    int icon;    // the icon's side
    int button_height;
    int min_button_width;
    int button_padding;  // left and right of the widest label
};

Spacing spacing_for(const gfx::Font& font) {
    return Spacing{font.du_to_px_x(6), font.du_to_px_x(6),  std::max(32, font.height() * 2),
                   font.height() + 10, font.du_to_px_x(40), font.du_to_px_x(8)};
}

// Lines wider than this wrap: about sixty characters, and never more than
// three fifths of the screen.
int max_text_width(const gfx::Font& font, Size screen) {
    return std::max(font.average_char_width() * 10,
                    std::min(screen.cx * 3 / 5, font.average_char_width() * 60));
}

}  // namespace

MessageBoxLayout layout_message_box(const gfx::Font& font, std::string_view text, std::string_view caption,
                                    const MessageBoxStyle& style, Size screen, Size chrome) {
    const Spacing s = spacing_for(font);
    MessageBoxLayout out;
    out.line_height = font.height() + 1;
    const bool has_icon = style.icon != MessageIcon::None;

    int button_width = s.min_button_width;
    for (const MessageBoxButton& b : style.buttons) {
        button_width = std::max(button_width, font.text_width(b.text, true) + 2 * s.button_padding);
    }
    const int count = static_cast<int>(style.buttons.size());
    const int row_width = count * button_width + std::max(0, count - 1) * s.gap;

    // As many lines as the screen has room for beside the buttons and the frame.
    const int room = screen.cy - chrome.cy - 3 * s.margin - s.button_height;
    const std::size_t max_lines = static_cast<std::size_t>(std::max(1, room / out.line_height));
    out.lines = wrap_text(font, text, max_text_width(font, screen), max_lines);
    int text_width = 0;
    for (const std::string& line : out.lines)
        text_width = std::max(text_width, font.text_width(line, false));
    const int text_height = static_cast<int>(out.lines.size()) * out.line_height;

    const int icon_part = has_icon ? s.icon + s.gap : 0;
    const int content_width = icon_part + text_width;
    const int content_height = std::max(has_icon ? s.icon : 0, text_height);
    // The caption must fit into the title bar with some room on either side.
    const int caption_width = font.text_width(caption, false) + 2 * font.height() - chrome.cx;

    out.client.cx = std::max({content_width, row_width, caption_width}) + 2 * s.margin;
    out.client.cy = 3 * s.margin + s.button_height + content_height;

    const int content_top = out.client.cy - s.margin;
    if (has_icon)
        out.icon = Rect{s.margin, content_top - s.icon, s.icon, s.icon};
    // A short text sits level with the middle of the icon.
    const int text_top = content_top - (content_height - text_height) / 2;
    out.first_baseline = Point{s.margin + icon_part, text_top - font.ascent()};

    int x = (out.client.cx - row_width) / 2;
    for (int i = 0; i < count; ++i) {
        out.buttons.push_back(Rect{x, s.margin, button_width, s.button_height});
        x += button_width + s.gap;
    }
    return out;
}

}  // namespace vwm::controls
