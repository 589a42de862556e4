// Where the items of a menu window lie, in the window's coordinates, and how
// big a pull-down is. Everything is derived from the system font.
#pragma once

#include <vector>

#include "base/geometry.h"
#include "controls/menu/extra.h"
#include "gfx/font.h"

namespace vwm::controls {

struct MenuMetrics {
    int bar_item_padding = 0;  // left and right of a bar item's text
    int item_height = 0;       // a pull-down's text item
    int separator_height = 0;
    int border = 2;       // a pull-down's raised edge
    int text_indent = 0;  // left of a pull-down item's text
    int key_gap = 0;      // between an item's text and its right-aligned key name
    int right_margin = 0;

    static MenuMetrics for_font(const gfx::Font& font);
};

// The rectangles of the menu's items, one per item (a separator's too).
std::vector<Rect> bar_item_rects(const gfx::Font& font, const MenuModel& model, Size bar);
std::vector<Rect> pulldown_item_rects(const gfx::Font& font, const MenuModel& model, Size pulldown);
std::vector<Rect> menu_item_rects(const gfx::Font& font, const Window& w, const MenuExtra& extra);

// At least `min_width` wide, so a pull-down is never narrower than its bar item.
Size pulldown_size(const gfx::Font& font, const MenuModel& model, int min_width);

// Where a pull-down of `size` goes for the bar item at `item` (screen
// coordinates): below it, or above it when there is no room below, and
// moved sideways to stay on the screen.
Rect place_pulldown(Rect item, Size size, Size screen);

// The item at `local`, or -1.
int menu_item_at(const std::vector<Rect>& items, Point local);

}  // namespace vwm::controls
