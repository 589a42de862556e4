// The items of one menu level as the menu windows show and choose them,
// built from a parsed template or in code.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "resources/menu_template.h"
#include "vwm/wm.h"

namespace vwm::controls {

struct MenuModel;

struct MenuEntry {
    USHORT style = 0;
    USHORT attribute = 0;
    USHORT id = 0;
    // Code page 437; "~" marks the mnemonic, a tab starts the part shown
    // right-aligned (a key name such as "Alt+F4").
    std::string text;
    std::shared_ptr<MenuModel> submenu;

    bool is_separator() const { return (style & MIS_SEPARATOR) != 0; }
    bool is_disabled() const { return (attribute & MIA_DISABLED) != 0; }
    bool has_submenu() const { return submenu != nullptr; }
    // The keyboard may rest on any item but a separator.
    bool can_highlight() const { return !is_separator(); }
    bool can_choose() const { return !is_separator() && !is_disabled(); }
};

struct MenuModel {
    std::vector<MenuEntry> items;
};

// An item's text split at its tab: the label and the right-aligned key name.
struct ItemText {
    std::string_view label;
    std::string_view key;  // empty if there is no tab
};
ItemText split_item_text(std::string_view cp437);

// The template's nesting is bounded by the parser's depth limit, so the
// conversion's recursion is too.
std::shared_ptr<MenuModel> menu_model_from_template(const res::MenuTemplate& menu);

// The lower-case mnemonic character of a text, 0 if it has none.
std::uint8_t item_mnemonic(std::string_view cp437);

// The first item whose mnemonic is `ch` (either case), or -1.
int find_item_by_mnemonic(const MenuModel& menu, std::uint8_t ch);

// The next item after `from` in direction `step` (+1 or -1) that the
// keyboard may highlight, wrapping around; -1 if there is none. `from` may
// be -1 to start before the first (step +1) or after the last (step -1).
int next_highlightable_item(const MenuModel& menu, int from, int step);

}  // namespace vwm::controls
