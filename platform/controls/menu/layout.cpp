/*
 * Computes item rectangles and pull-down sizes from the measurements that MenuMetrics::for_font
 * derives from the font. pulldown_size and pulldown_item_rects add up the same row heights, so the
 * rows exactly fill a window of the computed height; a change to one must be made in the other.
 * The y axis points upwards, so a pull-down's first item has the highest y. Rectangles are
 * returned in item order, which lets menu_item_at turn a point back into an item index.
 */
#include "controls/menu/layout.h"

#include <algorithm>

namespace vwm::controls {
namespace {

int row_height(const MenuMetrics& m, const MenuEntry& e) {
    return e.is_separator() ? m.separator_height : m.item_height;
}

}  // namespace

// For a font 16 high and 8 wide on average, an item is 22 high, a separator 8, the indent 16 and
// the key gap 24. The lower limits keep some padding and a visible separator with very small
// fonts.
MenuMetrics MenuMetrics::for_font(const gfx::Font& font) {
    MenuMetrics m;
    const int w = std::max(1, font.average_char_width());
    m.bar_item_padding = w;
    m.item_height = font.height() + 6;
    m.separator_height = std::max(6, font.height() / 2);
    m.text_indent = 2 * w;
    m.key_gap = 3 * w;
    m.right_margin = 2 * w;
    return m;
}

std::vector<Rect> bar_item_rects(const gfx::Font& font, const MenuModel& model, Size bar) {
    const MenuMetrics m = MenuMetrics::for_font(font);
    std::vector<Rect> rects;
    int x = 2;
    for (const MenuEntry& e : model.items) {
        const int width = font.text_width(split_item_text(e.text).label, true) + 2 * m.bar_item_padding;
        // Starting at y 1 and taking 2 off the height leaves one row free at each edge; paint_bar
        // draws its line in the bottom one.
        rects.push_back(Rect{x, 1, width, std::max(0, bar.cy - 2)});
        x += width;
    }
    return rects;
}

std::vector<Rect> pulldown_item_rects(const gfx::Font& font, const MenuModel& model, Size pulldown) {
    const MenuMetrics m = MenuMetrics::for_font(font);
    std::vector<Rect> rects;
    // Works downwards from the top edge: in a pull-down 100 high with border 2 and items 22 high,
    // the first two rectangles start at y 76 and 54.
    int top = pulldown.cy - m.border;
    const int width = std::max(0, pulldown.cx - 2 * m.border);
    for (const MenuEntry& e : model.items) {
        const int h = row_height(m, e);
        rects.push_back(Rect{m.border, top - h, width, h});
        top -= h;
    }
    return rects;
}

std::vector<Rect> menu_item_rects(const gfx::Font& font, const Window& w, const MenuExtra& extra) {
    if (!extra.model)
        return {};
    const Size size{w.rect.cx, w.rect.cy};
    switch (extra.kind) {
        case MenuKind::Bar:
            return bar_item_rects(font, *extra.model, size);
        case MenuKind::PullDown:
            return pulldown_item_rects(font, *extra.model, size);
        case MenuKind::SystemButton:
            // Each item covers the whole button, so a hit anywhere on it is item 0.
            return std::vector<Rect>(extra.model->items.size(), w.local_rect());
    }
    return {};
}

Size pulldown_size(const gfx::Font& font, const MenuModel& model, int min_width) {
    const MenuMetrics m = MenuMetrics::for_font(font);
    int label_width = 0;
    int key_width = 0;
    int height = 2 * m.border;
    for (const MenuEntry& e : model.items) {
        height += row_height(m, e);
        if (e.is_separator())
            continue;
        // The widest label and the widest key name are found separately, as they may be in
        // different rows and each column must fit its own.
        const ItemText parts = split_item_text(e.text);
        label_width = std::max(label_width, font.text_width(parts.label, true));
        key_width = std::max(key_width, font.text_width(parts.key, false));
    }
    int width = 2 * m.border + m.text_indent + label_width + m.right_margin;
    if (key_width > 0)
        width += m.key_gap + key_width;
    return Size{std::max(width, min_width), height};
}

Rect place_pulldown(Rect item, Size size, Size screen) {
    const int x = std::clamp(item.x, 0, std::max(0, screen.cx - size.cx));
    // item.y is the item's lower edge. With item.y 50 and a height of 120, y would be -70, so the
    // pull-down is put on the item's upper edge instead.
    int y = item.y - size.cy;
    if (y < 0)
        y = item.top();
    // Keeps the pull-down on the screen when neither side has room. The max with 0 keeps the
    // clamp's bounds in order when it is taller than the screen.
    y = std::clamp(y, 0, std::max(0, screen.cy - size.cy));
    return Rect{x, y, size.cx, size.cy};
}

int menu_item_at(const std::vector<Rect>& items, Point local) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].contains(local))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace vwm::controls
