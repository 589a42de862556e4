// Truncated and corrupted templates fail with a ParseError and never read
// past their end (the suite also runs under AddressSanitizer).
#include <gtest/gtest.h>

#include <functional>

#include "resource_bytes.h"
#include "resources/bitmap_array.h"
#include "resources/dialog_template.h"
#include "resources/menu_template.h"
#include "resources/resource_types.h"

namespace vwm::res::test {
namespace {

using Parser = std::function<bool(std::span<const std::uint8_t>)>;

struct ParserCase {
    const char* name;
    std::uint16_t type;
    std::uint16_t id;
    Parser parse;
    std::vector<std::size_t> length_and_offset_fields;  // 16-bit fields that must be exact
    std::vector<std::size_t> long_offset_fields;        // 32-bit fields that must be exact
};

std::vector<std::size_t> dialog_fields() {
    std::vector<std::size_t> fields{0, 6, 12};  // total length, first item, presentation parameters
    for (std::size_t item = 0; item < 7; ++item) {
        const std::size_t at = 14 + item * 30;
        // children, class-name length, text length and offset, presentation
        // parameters and control data (the class-name offset field holds the
        // class number here)
        for (const std::size_t field : {2u, 4u, 8u, 10u, 26u, 28u}) {
            fields.push_back(at + field);
        }
    }
    return fields;
}

const std::vector<ParserCase>& cases() {
    static const std::vector<ParserCase> kCases = {
        {"menu",
         RT_MENU,
         100,
         [](auto b) { return parse_menu_template(b).ok(); },
         // each template's length and item count
         {0, 8, 22, 30, 124, 132},
         {}},
        {"dialog", RT_DIALOG, 900, [](auto b) { return parse_dialog_template(b).ok(); }, dialog_fields(), {}},
        {"pointer",
         RT_POINTER,
         100,
         [](auto b) { return parse_pointer_resource(b).ok(); },
         // widths, heights, planes, depths
         {32, 34, 36, 38, 64, 66, 68, 70},
         // array size and next entry, file header sizes, bits offsets, info sizes
         {2, 6, 16, 24, 28, 48, 56, 60}},
    };
    return kCases;
}

void put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, unsigned long v) {
    put16(b, at, static_cast<unsigned>(v & 0xFFFF));
    put16(b, at + 2, static_cast<unsigned>(v >> 16));
}

TEST(TemplateCorruption, TheGoodBytesParse) {
    for (const auto& c : cases()) {
        const auto good = embedded(c.type, c.id);
        ASSERT_FALSE(good.empty()) << c.name;
        EXPECT_TRUE(c.parse(good)) << c.name;
    }
}

TEST(TemplateCorruption, EveryTruncationFails) {
    for (const auto& c : cases()) {
        const auto good = embedded(c.type, c.id);
        for (std::size_t length = 0; length < good.size(); ++length) {
            // A copy of exactly `length` bytes, so ASan sees any read past it.
            const std::vector<std::uint8_t> cut(good.begin(),
                                                good.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(c.parse(cut)) << c.name << " cut to " << length;
        }
    }
}

TEST(TemplateCorruption, LengthAndOffsetFieldsOffByOneOrOutOfRangeFail) {
    for (const auto& c : cases()) {
        const auto good = embedded(c.type, c.id);
        for (const std::size_t at : c.length_and_offset_fields) {
            const unsigned value = le16(good, at);
            for (const unsigned bad :
                 {value + 1, value - 1, 0xFFFFu, 0x8000u, static_cast<unsigned>(good.size())}) {
                if ((bad & 0xFFFF) == value) {
                    continue;
                }
                auto bytes = good;
                put16(bytes, at, bad & 0xFFFF);
                EXPECT_FALSE(c.parse(bytes)) << c.name << " field at " << at << " set to " << (bad & 0xFFFF);
            }
        }
        for (const std::size_t at : c.long_offset_fields) {
            const unsigned long value = le32(good, at);
            for (const unsigned long bad : {value + 1, value - 1, 0xFFFFFFFFul, 0x80000000ul}) {
                auto bytes = good;
                put32(bytes, at, bad & 0xFFFFFFFFul);
                EXPECT_FALSE(c.parse(bytes)) << c.name << " field at " << at << " set to " << bad;
            }
        }
    }
}

TEST(TemplateCorruption, MissingTextTerminatorsFail) {
    auto menu = embedded(RT_MENU, 100);
    menu.back() = '!';  // the NUL of "~About..."
    EXPECT_FALSE(parse_menu_template(menu).ok());
    auto dialog = embedded(RT_DIALOG, 900);
    dialog[229] = '!';  // the NUL of "About"
    EXPECT_FALSE(parse_dialog_template(dialog).ok());
}

TEST(TemplateCorruption, EveryByteFlippedParsesOrFailsCleanly) {
    // Not every flip is detectable (a style bit is just a style bit); the
    // point is that none reads out of bounds or crashes.
    std::size_t rejected = 0;
    for (const auto& c : cases()) {
        const auto good = embedded(c.type, c.id);
        for (std::size_t at = 0; at < good.size(); ++at) {
            for (const std::uint8_t mask : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
                auto bytes = good;
                bytes[at] ^= mask;
                rejected += c.parse(bytes) ? 0 : 1;
            }
        }
    }
    EXPECT_GT(rejected, 0u);
}

TEST(TemplateCorruption, ErrorsNameAnOffsetInsideTheInput) {
    auto dialog = embedded(RT_DIALOG, 900);
    put16(dialog, 14 + 30 + 10, 0x7000);  // the icon item's text offset
    const auto parsed = parse_dialog_template(dialog);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().offset, 14u + 30 + 10);

    auto menu = embedded(RT_MENU, 100);
    put16(menu, 22, 91);  // the File template's length
    const auto parsed_menu = parse_menu_template(menu);
    ASSERT_FALSE(parsed_menu);
    EXPECT_EQ(parsed_menu.error().offset, 22u);
}

TEST(TemplateCorruption, DeepMenuNestingIsRefusedWithoutRecursion) {
    // 3000 nested single-item pull-downs, each length consistent: refused
    // at the depth limit, not by running out of stack.
    std::vector<std::uint8_t> bytes;
    const std::size_t levels = 3000;
    for (std::size_t i = 0; i < levels; ++i) {
        const auto length = static_cast<unsigned>((levels - i) * 18);
        for (const unsigned word : {length, 0u, 437u, 4u, 1u, 0x0011u, 0u, 1u}) {
            bytes.push_back(static_cast<std::uint8_t>(word));
            bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        bytes.push_back('x');
        bytes.push_back(0);
    }
    const auto parsed = parse_menu_template(bytes);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().message.find("nested deeper"), std::string::npos) << parsed.error().message;
}

}  // namespace
}  // namespace vwm::res::test
