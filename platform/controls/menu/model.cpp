/*
 * Builds a menu level from a parsed template and answers questions about its texts and items.
 * menu_model_from_template copies the template tree, calling itself for each submenu. The searches
 * look at a single level and return an index into its items, or -1.
 */
#include "controls/menu/model.h"

namespace vwm::controls {
namespace {

// Only A to Z are folded; other code page 437 letters must match exactly.
std::uint8_t ascii_lower(std::uint8_t ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<std::uint8_t>(ch - 'A' + 'a') : ch;
}

}  // namespace

// Both parts are views into the caller's text, which must outlive them. Only the first tab splits.
ItemText split_item_text(std::string_view cp437) {
    const std::size_t tab = cp437.find('\t');
    if (tab == std::string_view::npos)
        return {cp437, {}};
    return {cp437.substr(0, tab), cp437.substr(tab + 1)};
}

std::shared_ptr<MenuModel> menu_model_from_template(const res::MenuTemplate& menu) {
    auto model = std::make_shared<MenuModel>();
    model->items.reserve(menu.items.size());
    for (const res::MenuItem& item : menu.items) {
        MenuEntry entry;
        entry.style = item.style;
        entry.attribute = item.attribute;
        entry.id = item.id;
        entry.text = item.text;
        if (item.submenu)
            entry.submenu = menu_model_from_template(*item.submenu);
        model->items.push_back(std::move(entry));
    }
    return model;
}

std::uint8_t item_mnemonic(std::string_view cp437) {
    // Writing the bound as i + 1 < size handles an empty text without underflow and makes a "~" at
    // the very end yield 0.
    for (std::size_t i = 0; i + 1 < cp437.size(); ++i) {
        if (cp437[i] == '\t')
            break;
        if (cp437[i] == '~')
            return ascii_lower(static_cast<std::uint8_t>(cp437[i + 1]));
    }
    return 0;
}

int find_item_by_mnemonic(const MenuModel& menu, std::uint8_t ch) {
    // item_mnemonic returns 0 for a text without a mnemonic, so without this test 0 would match
    // the first such item.
    if (ch == 0)
        return -1;
    const std::uint8_t wanted = ascii_lower(ch);
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuEntry& e = menu.items[i];
        if (!e.is_separator() && item_mnemonic(e.text) == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

int next_highlightable_item(const MenuModel& menu, int from, int step) {
    const int n = static_cast<int>(menu.items.size());
    if (n == 0)
        return -1;
    int i = from;
    // With 5 items and no valid start, step +1 begins at -1 and tries 0 first, while step -1
    // begins at 5 and tries 4 first.
    if (i < 0 || i >= n)
        i = step > 0 ? -1 : n;
    // At most n tries, so a menu of separators alone ends the loop. The last try comes back to a
    // valid start, so a lone highlightable item finds itself.
    for (int tried = 0; tried < n; ++tried) {
        i = ((i + step) % n + n) % n;
        if (menu.items[static_cast<std::size_t>(i)].can_highlight())
            return i;
    }
    return -1;
}

}  // namespace vwm::controls
