/*
 * Reads a compiled menu template into a tree of menus and items, checking lengths and limits as it
 * goes. A header is read for the outer template and again for each pull-down, and a stack of open
 * templates records how many items each still expects. Items are read strictly in file order, so
 * one reader position serves all levels. When a template's items run out, the bytes consumed must
 * equal its declared length before its parent continues.
 */
#include "resources/menu_template.h"

#include <string>

#include "resources/byte_reader.h"

namespace vwm::res {
namespace {

// One template being read: where it began, what it declared, how many of
// its items are still to come.
struct OpenTemplate {
    // Not owned: it points at the root or at a template held by an item's submenu pointer, whose
    // address stays the same when the item is moved.
    MenuTemplate* menu = nullptr;
    std::size_t start = 0;
    std::size_t remaining = 0;
};

// Leaves the reader at the first item and reports the item count through count; menu.items is
// still empty on return. On failure neither menu nor count has been changed.
std::optional<ParseError> read_header(ByteReader& in, MenuTemplate& menu, std::size_t& count,
                                      const MenuLimits& limits) {
    const std::size_t start = in.position();
    const auto length = in.u16();
    const auto version = in.u16();
    const auto codepage = in.u16();
    const auto format_word = in.u16();
    const auto items = in.u16();
    if (!length || !version || !codepage || !format_word || !items) {
        return in.error("menu template header truncated");
    }
    if (*version != 0) {
        return ParseError{start + 2, "menu template version " + std::to_string(*version) + " is not 0"};
    }
    // The length includes the header, so less than 10 is impossible. For a nested template the
    // reader already ends at the outer template's end, which bounds the nested length too.
    if (*length < kMenuHeaderSize || !in.contains(start, *length)) {
        return ParseError{start,
                          "menu template length " + std::to_string(*length) + " does not fit the resource"};
    }
    // Checked before the reserve below, so a large declared count cannot cause a large allocation.
    if (*items > limits.max_items_per_menu) {
        return ParseError{start + 8, "menu template has too many items (" + std::to_string(*items) + ")"};
    }
    menu.length = *length;
    menu.version = *version;
    menu.codepage = *codepage;
    menu.format_word = *format_word;
    menu.items.reserve(*items);
    count = *items;
    return std::nullopt;
}

}  // namespace

Parsed<MenuTemplate> parse_menu_template(std::span<const std::uint8_t> bytes, const MenuLimits& limits) {
    MenuTemplate root;
    ByteReader in(bytes);
    std::size_t count = 0;
    if (auto error = read_header(in, root, count, limits)) {
        return *error;
    }
    // From here on nothing may be read past the outer template's own end.
    in = ByteReader(bytes.first(root.length));
    // The new reader starts over at the beginning, so the header already parsed is skipped.
    in.seek(kMenuHeaderSize);

    std::vector<OpenTemplate> open{{&root, 0, count}};
    std::size_t total_items = 0;
    while (!open.empty()) {
        OpenTemplate& top = open.back();
        if (top.remaining == 0) {
            // Covers the header, the items and any nested templates. One item with the text "Exit"
            // gives 10 + 6 + 5 = 21 bytes.
            const std::size_t length = in.position() - top.start;
            if (length != top.menu->length) {
                return ParseError{top.start, "menu template declares " + std::to_string(top.menu->length) +
                                                 " bytes but its items end after " + std::to_string(length)};
            }
            open.pop_back();
            continue;
        }
        // Counted off before a pull-down is opened, so the parent resumes with the next sibling
        // once the nested template is popped.
        --top.remaining;
        if (++total_items > limits.max_total_items) {
            return ParseError{in.position(), "menu has too many items"};
        }
        const std::size_t item_start = in.position();
        MenuItem item;
        const auto style = in.u16();
        const auto attribute = in.u16();
        const auto id = in.u16();
        if (!style || !attribute || !id) {
            return in.error("menu item truncated");
        }
        item.style = *style;
        item.attribute = *attribute;
        item.id = *id;
        // A separator stores no text, not even a NUL; reading one would swallow bytes of whatever
        // follows.
        if ((item.style & MIS_SEPARATOR) == 0) {
            auto text = in.nul_terminated(limits.max_text_length);
            if (!text) {
                return ParseError{item_start + kMenuItemFixedSize, "menu item text has no terminating NUL"};
            }
            item.text = std::move(*text);
        }
        MenuTemplate* parent = top.menu;  // `top` dies with the push below
        if ((item.style & MIS_SUBMENU) != 0) {
            // open.size() is the depth of the current menu, so with a limit of 8 an item at depth
            // 8 may not open another.
            if (open.size() >= limits.max_depth) {
                return ParseError{item_start, "menus nested deeper than " + std::to_string(limits.max_depth)};
            }
            item.submenu = std::make_unique<MenuTemplate>();
            MenuTemplate* nested = item.submenu.get();
            const std::size_t nested_start = in.position();
            std::size_t nested_count = 0;
            if (auto error = read_header(in, *nested, nested_count, limits)) {
                return *error;
            }
            // The item moves into its parent before its own items are read. nested stays valid
            // because only the owning pointer moves, not the template on the heap.
            parent->items.push_back(std::move(item));
            open.push_back(OpenTemplate{nested, nested_start, nested_count});
            continue;
        }
        parent->items.push_back(std::move(item));
    }
    return root;
}

}  // namespace vwm::res
