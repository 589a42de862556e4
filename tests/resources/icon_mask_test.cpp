// The mask rules of to_icon_image, on the compiled icon with mask bits set.
#include <gtest/gtest.h>

#include "resource_bytes.h"
#include "resources/bitmap_array.h"
#include "resources/resource_types.h"

namespace vwm::res::test {
namespace {

constexpr std::size_t kMaskBits = 120;
constexpr std::size_t kMaskRowBytes = 4;

// Sets the mask bit of pixel (x, row counted from the bottom); the XOR mask
// is the lower half of the mask bitmap, the AND mask the upper half.
void set_mask_bit(std::vector<std::uint8_t>& bytes, bool and_mask, int x, int row) {
    const std::size_t mask_row = static_cast<std::size_t>(row) + (and_mask ? 32 : 0);
    bytes.at(kMaskBits + mask_row * kMaskRowBytes + static_cast<std::size_t>(x) / 8) |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
}

TEST(IconMask, AndAndXorBitsChooseThePixelKind) {
    struct Case {
        bool and_bit;
        bool xor_bit;
        IconPixelKind kind;
    };
    const Case cases[] = {
        {false, false, IconPixelKind::Opaque},
        {true, false, IconPixelKind::Transparent},
        {true, true, IconPixelKind::Inverted},
        {false, true, IconPixelKind::Opaque},
    };
    auto bytes = embedded(RT_POINTER, 100);
    ASSERT_EQ(bytes.size(), 888u);
    // Pixel x of the top row (row 31 from the bottom) gets case x; x = 9
    // checks that bits of the second mask byte land in the right column.
    const int columns[] = {0, 1, 9, 31};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].and_bit) {
            set_mask_bit(bytes, true, columns[i], 31);
        }
        if (cases[i].xor_bit) {
            set_mask_bit(bytes, false, columns[i], 31);
        }
    }
    const auto bitmaps = parse_pointer_resource(bytes);
    ASSERT_TRUE(bitmaps) << bitmaps.error().message;
    const IconImage image = to_icon_image(*bitmaps);
    ASSERT_TRUE(image.valid());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(image.kind[static_cast<std::size_t>(columns[i])], cases[i].kind) << "column " << columns[i];
    }
    EXPECT_EQ(image.kind[2], IconPixelKind::Opaque);
    EXPECT_EQ(image.kind[32], IconPixelKind::Opaque);  // second row untouched
}

TEST(IconMask, InconsistentBitmapsGiveAnInvalidImage) {
    const auto bytes = embedded(RT_POINTER, 100);
    auto bitmaps = parse_pointer_resource(bytes);
    ASSERT_TRUE(bitmaps);
    PointerBitmaps broken = *bitmaps;
    broken.color.bits.resize(10);
    EXPECT_FALSE(to_icon_image(broken).valid());
    broken = *bitmaps;
    broken.color.bits_per_pixel = 40;
    EXPECT_FALSE(to_icon_image(broken).valid());
    broken = *bitmaps;
    broken.mask.height = 63;
    EXPECT_FALSE(to_icon_image(broken).valid());
}

}  // namespace
}  // namespace vwm::res::test
