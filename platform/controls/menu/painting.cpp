/*
 * Draws a menu window in the form its kind calls for: a bar, a system button or a pull-down.
 * paint_menu brackets the work with begin_paint and end_paint and picks the function. For the bar
 * and the pull-down, rectangles come from menu_item_rects, which hit testing also uses, so what is
 * drawn and what can be clicked stay in step. The functions only read the menu's state; the
 * highlight decides which item is lit, or whether the button looks pressed.
 */
#include "controls/menu/painting.h"

#include <algorithm>

#include "controls/frame/window.h"
#include "controls/menu/layout.h"
#include "gfx/system_colors.h"

namespace vwm::controls {
namespace {

using gfx::sys_color;
using gfx::SysColor;

gfx::Color text_color(const MenuEntry& e, bool highlighted) {
    // Disabled wins over highlighted: the keyboard can rest on a greyed item, which then keeps its
    // grey text on the highlight colour.
    if (e.is_disabled())
        return sys_color(SysColor::MenuDisabledText);
    return sys_color(highlighted ? SysColor::MenuHighlightText : SysColor::MenuText);
}

void paint_bar(gfx::Painter& p, const gfx::Font& font, const Window& w, const MenuExtra& extra) {
    const Rect all = w.local_rect();
    p.fill_rect(all, sys_color(SysColor::Menu));
    // The y axis points upwards, so all.y is the bottom row, which the item rectangles leave free.
    p.hline(all.x, all.right() - 1, all.y, sys_color(SysColor::ButtonShadow));
    const std::vector<Rect> rects = menu_item_rects(font, w, extra);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // There is one rectangle per item, separators included, so i is valid for both lists;
        // leaving any out of the rectangles would shift the rest.
        const MenuEntry& e = extra.model->items[i];
        if (e.is_separator())
            continue;
        const bool lit = static_cast<int>(i) == extra.highlight;
        if (lit)
            p.fill_rect(rects[i], sys_color(SysColor::MenuHighlight));
        p.draw_text_in_rect(rects[i], split_item_text(e.text).label, text_color(e, lit),
                            DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    }
}

// A short raised bar: the button's symbol when the frame has no icon.
void paint_placeholder_symbol(gfx::Painter& p, Rect box) {
    // A box of side 20 gives a bar 12 by 4, set 4 in from the left and 8 up. The minimum sizes
    // keep it visible in a tiny box.
    const int width = std::max(4, box.cx * 3 / 5);
    const int height = std::max(3, box.cy / 5);
    const Rect bar{box.x + (box.cx - width) / 2, box.y + (box.cy - height) / 2, width, height};
    p.fill_rect(bar, sys_color(SysColor::ButtonFace));
    p.draw_3d_edge(bar, sys_color(SysColor::ButtonLight), sys_color(SysColor::ButtonDark), 1);
}

void paint_system_button(WindowManager& wm, gfx::Painter& p, const Window& w, const MenuExtra& extra) {
    const Rect all = w.local_rect();
    // The button has no pressed flag of its own: it looks pressed as long as its item is
    // highlighted.
    const bool pressed = extra.highlight >= 0;
    p.fill_rect(all, sys_color(SysColor::ButtonFace));
    const gfx::Color light = sys_color(SysColor::ButtonLight);
    const gfx::Color dark = sys_color(SysColor::ButtonShadow);
    // Swapping the light and dark colours turns the raised edge into a sunken one.
    p.draw_3d_edge(all.inset(1), pressed ? dark : light, pressed ? light : dark, 1);
    const int side = std::max(0, std::min(all.cx, all.cy) - 6);
    const int shift = pressed ? 1 : 0;
    // When pressed, the picture moves one pixel right and one down, and down is minus here. On a
    // 24 by 24 button the side is 18 and the box goes from (3, 3) to (4, 2).
    const Rect box{(all.cx - side) / 2 + shift, (all.cy - side) / 2 - shift, side, side};
    // The frame's icon may arrive after the button was made; it wins.
    const FrameExtra* frame = frame_extra(wm, extra.frame);
    // A frame icon that is absent or not valid falls back to the button's own icon, and without
    // that to the placeholder.
    const IconImage* icon = frame && frame->icon && frame->icon->valid() ? &*frame->icon
                            : extra.icon                                 ? &*extra.icon
                                                                         : nullptr;
    if (icon) {
        p.draw_icon(*icon, box);
    } else {
        paint_placeholder_symbol(p, box);
    }
}

void paint_pulldown(gfx::Painter& p, const gfx::Font& font, const Window& w, const MenuExtra& extra) {
    const MenuMetrics m = MenuMetrics::for_font(font);
    const Rect all = w.local_rect();
    p.fill_rect(all, sys_color(SysColor::Menu));
    p.draw_3d_edge(all, sys_color(SysColor::ButtonLight), sys_color(SysColor::ButtonDark), 1);
    // The two edges, one pixel each, fill the border of 2 in MenuMetrics. If they grew without it,
    // the item highlights would paint over them.
    p.draw_3d_edge(all.inset(1), sys_color(SysColor::Menu), sys_color(SysColor::ButtonShadow), 1);
    const std::vector<Rect> rects = menu_item_rects(font, w, extra);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const MenuEntry& e = extra.model->items[i];
        const Rect r = rects[i];
        if (e.is_separator()) {
            const int y = r.y + r.cy / 2;
            // A dark line directly above a light one looks engraved. For a separator at y 40 and 8
            // high they lie at 44 and 43; the minimum height of 6 keeps both inside the row.
            p.hline(r.x + 2, r.right() - 3, y, sys_color(SysColor::ButtonShadow));
            p.hline(r.x + 2, r.right() - 3, y - 1, sys_color(SysColor::ButtonLight));
            continue;
        }
        const bool lit = static_cast<int>(i) == extra.highlight;
        if (lit)
            p.fill_rect(r, sys_color(SysColor::MenuHighlight));
        const ItemText text = split_item_text(e.text);
        const gfx::Color color = text_color(e, lit);
        const Rect label = Rect::from_edges(r.x + m.text_indent, r.y, r.right(), r.top());
        p.draw_text_in_rect(label, text.label, color, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
        // Both text rectangles span the full row height, so label and key name are centred on the
        // same line; only the right edge is pulled in by the margin.
        const Rect right = Rect::from_edges(r.x, r.y, r.right() - m.right_margin, r.top());
        if (!text.key.empty())
            p.draw_text_in_rect(right, text.key, color, DT_RIGHT | DT_VCENTER);
        // In code page 437, character 0x10 is a triangle pointing right, the mark for an item that
        // leads to a further menu.
        if (e.has_submenu())
            p.draw_text_in_rect(right, "\x10", color, DT_RIGHT | DT_VCENTER);
    }
}

}  // namespace

void paint_menu(WindowManager& wm, HWND hwnd) {
    RECTL update{};
    const HPS hps = wm.painting().begin_paint(hwnd, &update);
    const Window* w = wm.find(hwnd);
    const MenuExtra* extra = menu_extra(wm, hwnd);
    // A window may have no model yet or no painter to draw with; drawing is then skipped.
    if (auto p = wm.painting().painter(hps); p && w && extra && extra->model) {
        switch (extra->kind) {
            case MenuKind::Bar:
                paint_bar(*p, wm.font(), *w, *extra);
                break;
            case MenuKind::SystemButton:
                paint_system_button(wm, *p, *w, *extra);
                break;
            case MenuKind::PullDown:
                paint_pulldown(*p, wm.font(), *w, *extra);
                break;
        }
    }
    // Outside the test above, so begin_paint is matched even when nothing was drawn.
    wm.painting().end_paint(hps);
}

}  // namespace vwm::controls
