// The compiled About dialog, read at the byte offsets of its layout, and
// the dialog-include record.
#include <gtest/gtest.h>

#include "resource_bytes.h"
#include "resources/dialog_template.h"
#include "resources/resource_types.h"

namespace vwm::res::test {
namespace {

// Compares the compiled About dialog, RT_DIALOG 900, with expected numbers byte by byte, then
// checks that parse_dialog_template reads the same values. The 361 bytes are a 14-byte header,
// seven 30-byte items and, from offset 224, a data area with the texts and control data that the
// items point to by offset. kItems serves both the raw test and the parser test, so its rows must
// stay in template order with the frame first. The last tests cover the include record and the
// load flags.
struct ItemCase {
    unsigned class_number;
    unsigned text_length;
    unsigned text_offset;
    unsigned long style;
    int x, y, cx, cy;
    unsigned id;
    unsigned children;
    unsigned ctl_data_offset;
};

// Text lengths leave out the closing zero: "About" takes 224 to 228, its zero is at 229, and the
// frame's control data starts at 230. The icon's text is three raw bytes with no extra zero, so
// the next text follows at 237. An offset of 0xFFFF means no control data.
constexpr ItemCase kItems[] = {
    {1, 5, 224, 0x94000290, 170, 110, 198, 74, 900, 6, 230},
    {5, 3, 234, 0x80010003, 14, 53, 20, 16, 100, 0, 0xFFFF},
    {5, 19, 237, 0x80010501, 50, 56, 92, 8, 1902, 0, 0xFFFF},
    {5, 38, 257, 0x80010501, 4, 44, 186, 8, 1903, 0, 0xFFFF},
    {5, 38, 296, 0x80010501, 6, 34, 183, 8, 1904, 0, 0xFFFF},
    {5, 22, 335, 0x80010501, 6, 24, 183, 8, 1905, 0, 0xFFFF},
    {3, 2, 358, 0x80020400, 67, 6, 69, 13, 1, 0, 0xFFFF},
};

TEST(CompiledDialog, HeaderMatchesTheLayout) {
    const auto bytes = embedded(RT_DIALOG, 900);
    ASSERT_EQ(bytes.size(), 361u);
    // The first word is the size of the whole template and the fourth is the offset of the first
    // item, which is just past these seven two-byte words.
    const unsigned expected[] = {361, 0, 437, 14, 1, 0xFFFF, 0};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(le16(bytes, i * 2), expected[i]) << "header word " << i;
    }
}

TEST(CompiledDialog, EachThirtyByteItemHoldsItsFields) {
    const auto bytes = embedded(RT_DIALOG, 900);
    ASSERT_EQ(bytes.size(), 361u);
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
        const ItemCase& c = kItems[i];
        // The seventh item starts at 14 + 6 * 30 = 194 and ends at 224, where the data area
        // begins.
        const std::size_t at = 14 + i * 30;
        SCOPED_TRACE("item " + std::to_string(i + 1) + " at " + std::to_string(at));
        EXPECT_EQ(le16(bytes, at), 0u);  // item status
        EXPECT_EQ(le16(bytes, at + 2), c.children);
        EXPECT_EQ(le16(bytes, at + 4), 0u);  // class given by number
        EXPECT_EQ(le16(bytes, at + 6), c.class_number);
        EXPECT_EQ(le16(bytes, at + 8), c.text_length);
        EXPECT_EQ(le16(bytes, at + 10), c.text_offset);
        EXPECT_EQ(le32(bytes, at + 12), c.style);
        // Positions and sizes are signed 16-bit values; without the cast a stored -1 would read as
        // 65535.
        EXPECT_EQ(static_cast<std::int16_t>(le16(bytes, at + 16)), c.x);
        EXPECT_EQ(static_cast<std::int16_t>(le16(bytes, at + 18)), c.y);
        EXPECT_EQ(static_cast<std::int16_t>(le16(bytes, at + 20)), c.cx);
        EXPECT_EQ(static_cast<std::int16_t>(le16(bytes, at + 22)), c.cy);
        EXPECT_EQ(le16(bytes, at + 24), c.id);
        EXPECT_EQ(le16(bytes, at + 26), 0xFFFFu);  // no presentation parameters
        EXPECT_EQ(le16(bytes, at + 28), c.ctl_data_offset);
    }
}

TEST(CompiledDialog, DataAreaHoldsTextsAndFrameFlags) {
    const auto bytes = embedded(RT_DIALOG, 900);
    ASSERT_EQ(bytes.size(), 361u);
    // A length of 6 takes in the literal's own closing zero, so the terminator in the file is
    // checked too.
    EXPECT_EQ(text_at(bytes, 224, 6), std::string("About", 6));
    EXPECT_EQ(le32(bytes, 230), 0x00000003ul);
    // 0xFF marks a reference by number, and the number follows low byte first: 0x64, 0x00 is icon
    // 100.
    EXPECT_EQ(text_at(bytes, 234, 3), std::string("\xFF\x64\x00", 3));
    EXPECT_EQ(text_at(bytes, 237, 20), std::string("VANTREL Version 1.0", 20));
    EXPECT_EQ(text_at(bytes, 335, 23), std::string("A CPLUS WM Application", 23));
    EXPECT_EQ(text_at(bytes, 358, 3), std::string("OK", 3));
    for (const std::size_t at : {257u, 296u}) {
        SCOPED_TRACE(at);
        const std::string line = text_at(bytes, at, 39);
        EXPECT_EQ(line.back(), '\0');
        // The first zero is at index 38, so the text has its full 38 characters and does not end
        // early.
        EXPECT_EQ(line.find('\0'), 38u);
    }
}

TEST(CompiledDialog, CreditLinesNameAnAuthorUnderAnExampleDomainAndAnOrganisation) {
    const auto bytes = embedded(RT_DIALOG, 900);
    const std::string author = text_at(bytes, 257, 38);
    const auto open = author.find('(');
    ASSERT_NE(open, std::string::npos);
    EXPECT_EQ(author.back(), ')');
    // Takes off both parentheses: in "A (b@c)" the size is 7 and open is 2, so three characters
    // from index 3 give "b@c".
    const std::string address = author.substr(open + 1, author.size() - open - 2);
    const auto at = address.find('@');
    ASSERT_NE(at, std::string::npos);
    const std::string domain = address.substr(at + 1);
    EXPECT_TRUE(domain == "example.com" || domain == "example.org" || domain == "example.net") << domain;
    EXPECT_NE(text_at(bytes, 296, 38).find(','), std::string::npos);  // company, department
}

TEST(CompiledDialog, ParsesIntoTheFrameAndSixChildren) {
    const auto bytes = embedded(RT_DIALOG, 900);
    const auto dialog = parse_dialog_template(bytes);
    ASSERT_TRUE(dialog) << dialog.error().message;
    ASSERT_EQ(dialog->items.size(), std::size(kItems));
    EXPECT_EQ(dialog->items[0].parent, -1);
    // The same four bytes as the 32-bit value 3 at offset 230, low byte first.
    EXPECT_EQ(dialog->items[0].ctl_data, (std::vector<std::uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(dialog->items[1].icon_reference(), std::optional<std::uint16_t>(100));
    // Starts at 1 because item 0 is the frame, the parent of all the others.
    for (std::size_t i = 1; i < dialog->items.size(); ++i) {
        EXPECT_EQ(dialog->items[i].parent, 0);
        EXPECT_EQ(dialog->items[i].class_number, kItems[i].class_number);
        // For the icon this is 3, so the parser must keep the raw reference bytes, including the
        // zero.
        EXPECT_EQ(dialog->items[i].text.size(), kItems[i].text_length);
        EXPECT_TRUE(dialog->items[i].ctl_data.empty());
    }
    EXPECT_EQ(dialog->items[6].text, "OK");
}

TEST(CompiledDlgInclude, NamesTheHeader) {
    const Resource* include = embedded_resources().find(RT_DLGINCLUDE, 1);
    ASSERT_NE(include, nullptr);
    // Nine letters and the closing zero, which is part of the record.
    EXPECT_EQ(std::string(include->bytes.begin(), include->bytes.end()), std::string("vantrel.h", 10));
    // The flags are preload, moveable and discardable, in that order.
    EXPECT_EQ(include->flags, (LoadFlags{false, true, true}));
}

TEST(CompiledResources, DialogAndIconLoadOnCallAndAreMoveableDiscardable) {
    const ResourceTable& table = embedded_resources();
    // The menu, the dialog, the icon and the include record; adding a resource to the program
    // changes this count.
    ASSERT_EQ(table.resources().size(), 4u);
    for (const auto& [type, id] : {std::pair{RT_DIALOG, 900}, std::pair{RT_POINTER, 100}}) {
        const Resource* resource = table.find(type, static_cast<std::uint16_t>(id));
        ASSERT_NE(resource, nullptr) << type;
        EXPECT_EQ(resource->flags, (LoadFlags{false, true, true})) << type;
    }
}

}  // namespace
}  // namespace vwm::res::test
