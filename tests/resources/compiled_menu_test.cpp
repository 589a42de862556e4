// The compiled main menu, read at the byte offsets of its layout.
#include <gtest/gtest.h>

#include "resource_bytes.h"
#include "resources/menu_template.h"
#include "resources/resource_types.h"

namespace vwm::res::test {
namespace {

// Compares the compiled main menu, RT_MENU 100, with expected offsets and values, then checks that
// parse_menu_template builds the same items. Each template is a 10-byte header followed by its
// items, and a pull-down's template sits directly behind the bar item that opens it. kItems lists
// the items in that file order; the parser test flattens the tree in the same order, so one table
// serves both.
struct HeaderCase {
    std::size_t offset;
    unsigned length;
    unsigned items;
};

struct ItemCase {
    std::size_t offset;
    const char* text;  // nullptr for a separator
    unsigned id;
    unsigned style;
    unsigned attribute;
};

// The lengths chain together: the File pull-down at 22 is 90 bytes long and ends at 112, where the
// Help item starts; the Help pull-down at 124 is 121 bytes long and ends at 245, the end of the
// menu. The first length therefore covers both pull-downs.
constexpr HeaderCase kHeaders[] = {{0, 245, 2}, {22, 90, 7}, {124, 121, 6}};

// An item takes six bytes plus its text and a closing zero: "~New" at 32 needs 6 + 5, so the next
// item is at 43.
constexpr ItemCase kItems[] = {
    {10, "~File", 110, 0x0011, 0x0000},
    {32, "~New", 111, 0x0000, 0x4000},
    {43, "~Open...", 112, 0x0000, 0x4000},
    {58, nullptr, 0xFFFF, 0x0004, 0x4000},
    {64, "~Save", 113, 0x0000, 0x4000},
    {76, "Save ~as...", 114, 0x0000, 0x4000},
    {94, nullptr, 0xFFFF, 0x0004, 0x4000},
    {100, "~Exit", 115, 0x0001, 0x0000},
    {112, "~Help", 190, 0x0011, 0x0000},
    {134, "~Help for help...", 191, 0x0000, 0x4000},
    {158, "~Extended Help...", 192, 0x0000, 0x4000},
    {182, "~Keys help...", 193, 0x0000, 0x4000},
    {202, "Help ~index...", 194, 0x0000, 0x4000},
    {223, nullptr, 0xFFFF, 0x0004, 0x4000},
    {229, "~About...", 195, 0x0001, 0x0000},
};

TEST(CompiledMenu, IsPreloadedMoveableDiscardableAnd245Bytes) {
    const Resource* menu = embedded_resources().find(RT_MENU, 100);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->bytes.size(), 245u);
    EXPECT_EQ(menu->flags, (LoadFlags{true, true, true}));
}

TEST(CompiledMenu, TemplateHeadersMatchTheLayout) {
    const auto bytes = embedded(RT_MENU, 100);
    for (const auto& h : kHeaders) {
        SCOPED_TRACE("header at " + std::to_string(h.offset));
        EXPECT_EQ(le16(bytes, h.offset), h.length);
        EXPECT_EQ(le16(bytes, h.offset + 2), 0u);    // version
        EXPECT_EQ(le16(bytes, h.offset + 4), 437u);  // code page
        EXPECT_EQ(le16(bytes, h.offset + 6), 4u);
        // Counts a template's own items only: the bar has 2, although 13 more lie inside its
        // pull-downs.
        EXPECT_EQ(le16(bytes, h.offset + 8), h.items);
    }
}

TEST(CompiledMenu, EveryItemSitsAtItsOffsetWithItsFields) {
    const auto bytes = embedded(RT_MENU, 100);
    ASSERT_EQ(bytes.size(), 245u);
    for (const auto& item : kItems) {
        SCOPED_TRACE("item at " + std::to_string(item.offset));
        EXPECT_EQ(le16(bytes, item.offset), item.style);
        EXPECT_EQ(le16(bytes, item.offset + 2), item.attribute);
        EXPECT_EQ(le16(bytes, item.offset + 4), item.id);
        // A separator stores no text, not even a zero: the one at 58 is followed by the next item
        // at 64.
        if (item.text != nullptr) {
            const std::string text(item.text);
            EXPECT_EQ(text_at(bytes, item.offset + 6, text.size() + 1), text + '\0');
        }
    }
}

TEST(CompiledMenu, ParsesIntoTheBarAndItsTwoPullDowns) {
    const auto bytes = embedded(RT_MENU, 100);
    const auto menu = parse_menu_template(bytes);
    ASSERT_TRUE(menu) << menu.error().message;
    ASSERT_EQ(menu->items.size(), 2u);
    std::vector<const MenuItem*> flat;
    for (const auto& bar_item : menu->items) {
        flat.push_back(&bar_item);
        // Must stop the test on a null pointer, since the loop below follows it.
        ASSERT_NE(bar_item.submenu, nullptr);
        for (const auto& item : bar_item.submenu->items) {
            // Keeps pointers into menu, which stays unchanged while flat is in use.
            flat.push_back(&item);
            EXPECT_EQ(item.submenu, nullptr);
        }
    }
    // Template order is bar item, its pull-down, next bar item, ...
    ASSERT_EQ(flat.size(), std::size(kItems));
    for (std::size_t i = 0; i < flat.size(); ++i) {
        EXPECT_EQ(flat[i]->id, kItems[i].id);
        EXPECT_EQ(flat[i]->style, kItems[i].style);
        EXPECT_EQ(flat[i]->attribute, kItems[i].attribute);
        // The parser gives a separator an empty text, so the table's nullptr is compared as "".
        EXPECT_EQ(flat[i]->text, kItems[i].text ? kItems[i].text : "");
    }
    EXPECT_EQ(menu->items[0].submenu->length, 90u);
    EXPECT_EQ(menu->items[1].submenu->length, 121u);
}

}  // namespace
}  // namespace vwm::res::test
