/*
 * Paints a message's picture centred in a given rectangle. The question goes to the painter's own
 * routine; the other kinds get a filled badge first and then a one-character mark on top, in a
 * bold font sized to the badge. Nothing is kept between calls, and a missing font costs only the
 * mark.
 */
#include "controls/message_box/icon.h"

#include <algorithm>

#include "gfx/font.h"
#include "gfx/system_colors.h"
#include "vwm/wm.h"

namespace vwm::controls {
namespace {

std::string_view mark_for(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Exclamation:
            return "!";
        case MessageIcon::Information:
            return "i";
        case MessageIcon::Error:
            return "x";
        default:
            return "";
    }
}

void fill_rounded_square(gfx::Painter& painter, Rect square, gfx::Color c) {
    // With a side of 32 the corner is 5: row 0 loses 5 pixels at each end, row 4 loses 1, and row
    // 5 runs the full width.
    const int corner = std::max(1, square.cx / 6);
    // Rows shrink towards the top and bottom edge to round the corners.
    for (int row = 0; row < square.cy; ++row) {
        const int from_edge = std::min(row, square.cy - 1 - row);
        const int cut = from_edge < corner ? corner - from_edge : 0;
        painter.hline(square.x + cut, square.right() - 1 - cut, square.y + row, c);
    }
}

}  // namespace

void draw_message_icon(gfx::Painter& painter, MessageIcon icon, Rect where) {
    if (icon == MessageIcon::None || where.empty())
        return;
    if (icon == MessageIcon::Question) {
        painter.draw_question_icon(where);
        return;
    }
    const int side = std::min(where.cx, where.cy);
    const Rect square{where.x + (where.cx - side) / 2, where.y + (where.cy - side) / 2, side, side};
    fill_rounded_square(painter, square, gfx::sys_color(gfx::SysColor::MessageIconBadge));
    const gfx::Font* font = painter.font();
    const gfx::Font* bold =
        font ? font->variant(std::clamp(side * 3 / 4, gfx::Font::kMinPixelSize, gfx::Font::kMaxPixelSize),
                             true)
             : nullptr;
    if (!bold)
        return;
    // A second painter on the same target, clip and origin carries the bold font, so the caller's
    // painter keeps its own.
    gfx::Painter mark(painter.target(), painter.clip(), painter.origin(), bold);
    mark.draw_text_in_rect(square, mark_for(icon), gfx::sys_color(gfx::SysColor::MessageIconMark),
                           DT_CENTER | DT_VCENTER);
}

}  // namespace vwm::controls
