// Readable text for a parsed menu template (vrc --dump).
#include <string>
#include <utility>
#include <vector>

#include "resources/dump_literals.h"
#include "resources/menu_template.h"

namespace vwm::res {
namespace {

// The item count printed is the number of parsed items, not a stored field.
void header_line(std::string& out, const MenuTemplate& menu, std::size_t depth) {
    out += std::string(depth * 4, ' ') + "MENU length " + std::to_string(menu.length) + " version " +
           std::to_string(menu.version) + " codepage " + std::to_string(menu.codepage) + " word " +
           std::to_string(menu.format_word) + " items " + std::to_string(menu.items.size()) + "\n";
}

// Items sit two spaces deeper than their menu's header: at depth 1 the header has 4 spaces and the
// items 6.
void item_line(std::string& out, const MenuItem& item, std::size_t depth) {
    out += std::string(depth * 4 + 2, ' ');
    if ((item.style & MIS_SEPARATOR) != 0) {
        out += "SEPARATOR";
    } else {
        out += cp437_literal(item.text);
    }
    out += " id " + std::to_string(item.id) + " style " + hex16(item.style) + " attribute " +
           hex16(item.attribute) + "\n";
}

}  // namespace

std::string format_menu_template(const MenuTemplate& menu) {
    std::string out;
    // (template, next item index) pairs instead of recursion.
    std::vector<std::pair<const MenuTemplate*, std::size_t>> open{{&menu, 0}};
    header_line(out, menu, 0);
    while (!open.empty()) {
        // These are references into the stack's last entry, so next++ updates the stored position.
        // They must not be used after emplace_back below, which may reallocate the stack.
        auto& [current, next] = open.back();
        if (next == current->items.size()) {
            open.pop_back();
            continue;
        }
        const MenuItem& item = current->items[next++];
        const std::size_t depth = open.size() - 1;
        item_line(out, item, depth);
        // Pushing the submenu makes its lines follow directly under this item. The parent's index
        // has already advanced, so its next sibling is printed once the submenu is popped.
        if (item.submenu) {
            header_line(out, *item.submenu, depth + 1);
            open.emplace_back(item.submenu.get(), 0);
        }
    }
    return out;
}

}  // namespace vwm::res
