// The compiled application icon: its headers, palette, mask and picture.
#include <gtest/gtest.h>

#include <map>

#include "resource_bytes.h"
#include "resources/bitmap_array.h"
#include "resources/resource_types.h"

namespace vwm::res::test {
namespace {

// Checks the 888 bytes of the compiled icon, RT_POINTER 100, first raw and then as decoded by
// parse_pointer_resource and to_icon_image. Headers and palettes fill the first 120 bytes, the
// mask bits run up to 376 and the colour bits fill the rest. pixel() reads colour indexes straight
// from the bytes, which gives the last test a reading of its own to hold the decoded image
// against. Raw rows count from the bottom, decoded rows from the top.
struct FieldCase {
    std::size_t offset;
    int bits;  // 16 or 32
    unsigned long value;
};

// The values fix the layout. The mask is 32 by 64 at one bit, 4 bytes a row, so its 256 bytes run
// from 120 to 376; it is twice the icon's height because it holds two masks. The picture is 32 by
// 32 at four bits, 16 bytes a row, so its 512 bytes end at 888. Two-letter tags are read low byte
// first, hence the shift of the second letter.
constexpr FieldCase kHeaderFields[] = {
    {0, 16, 'B' | ('A' << 8)},
    {2, 32, 40},
    {6, 32, 0},
    {10, 16, 0},
    {12, 16, 0},
    {14, 16, 'C' | ('I' << 8)},
    {16, 32, 26},
    {20, 16, 16},
    {22, 16, 16},
    {24, 32, 120},
    {28, 32, 12},
    {32, 16, 32},
    {34, 16, 64},
    {36, 16, 1},
    {38, 16, 1},
    {46, 16, 'C' | ('I' << 8)},
    {48, 32, 26},
    {52, 16, 16},
    {54, 16, 16},
    {56, 32, 376},
    {60, 32, 12},
    {64, 16, 32},
    {66, 16, 32},
    {68, 16, 1},
    {70, 16, 4},
};

// Written red, green, blue, the reverse of the order in the file. The position is the pixel value:
// 4 is pure red.
constexpr PaletteEntry kPalette[16] = {
    {0, 0, 0},     {254, 255, 0},   {255, 128, 0},   {255, 0, 146},   {255, 0, 0}, {128, 0, 128},
    {128, 128, 0}, {128, 128, 128}, {204, 204, 204}, {0, 0, 255},     {0, 255, 0}, {0, 255, 255},
    {0, 195, 255}, {0, 6, 255},     {225, 0, 255},   {255, 255, 255},
};

// The palette index of pixel (x, row counted from the bottom), read
// straight from the colour bits.
unsigned pixel(const std::vector<std::uint8_t>& bytes, int x, int row) {
    // Each byte holds two pixels, the left one in the high half. Pixel (29, 17) is in byte 376 +
    // 17 * 16 + 14 = 662, in the low half.
    const std::uint8_t b =
        bytes.at(376 + static_cast<std::size_t>(row) * 16 + static_cast<std::size_t>(x) / 2);
    return x % 2 == 0 ? b >> 4 : b & 0x0F;
}

TEST(CompiledIcon, HeadersMatchTheLayout) {
    const auto bytes = embedded(RT_POINTER, 100);
    ASSERT_EQ(bytes.size(), 888u);
    for (const auto& f : kHeaderFields) {
        EXPECT_EQ(f.bits == 16 ? le16(bytes, f.offset) : le32(bytes, f.offset), f.value)
            << "offset " << f.offset;
    }
    EXPECT_EQ(text_at(bytes, 40, 6), std::string("\0\0\0\xFF\xFF\xFF", 6));  // mask palette: black, white
}

TEST(CompiledIcon, ColourPaletteIsStoredBlueGreenRed) {
    const auto bytes = embedded(RT_POINTER, 100);
    // The plain indexing below has no bounds check, so a wrong size must stop the test here.
    ASSERT_EQ(bytes.size(), 888u);
    for (std::size_t i = 0; i < 16; ++i) {
        // Three bytes per colour; the sixteenth entry starts at 117 and ends right before the mask
        // at 120.
        const std::size_t at = 72 + i * 3;
        EXPECT_EQ(bytes[at], kPalette[i].blue) << i;
        EXPECT_EQ(bytes[at + 1], kPalette[i].green) << i;
        EXPECT_EQ(bytes[at + 2], kPalette[i].red) << i;
    }
}

TEST(CompiledIcon, MaskIsAllZero) {
    const auto bytes = embedded(RT_POINTER, 100);
    ASSERT_EQ(bytes.size(), 888u);
    // With both masks zero no pixel is transparent or inverted, which is why the decoded image is
    // expected to be opaque throughout.
    for (std::size_t at = 120; at < 376; ++at) {
        ASSERT_EQ(bytes[at], 0) << "mask byte at " << at;
    }
}

TEST(CompiledIcon, BorderRowsAndColumnsAreBlack) {
    const auto bytes = embedded(RT_POINTER, 100);
    ASSERT_EQ(bytes.size(), 888u);
    for (int i = 0; i < 32; ++i) {
        // Rows 0 and 31 are the outer border; 15 and 16 separate the two bands.
        for (const int row : {0, 15, 16, 31}) {
            EXPECT_EQ(pixel(bytes, i, row), 0u) << "row " << row << " column " << i;
        }
        for (const int column : {0, 31}) {
            EXPECT_EQ(pixel(bytes, column, i), 0u) << "row " << i << " column " << column;
        }
    }
}

TEST(CompiledIcon, EachBandUsesItsColoursInTheirCounts) {
    const auto bytes = embedded(RT_POINTER, 100);
    ASSERT_EQ(bytes.size(), 888u);
    // Border and separator rows are counted in all alone, so a band colour that strays into them
    // makes its band count fall short of the total.
    std::map<unsigned, int> upper, lower, all;
    for (int row = 0; row < 32; ++row) {
        for (int x = 0; x < 32; ++x) {
            const unsigned index = pixel(bytes, x, row);
            ++all[index];
            if (row >= 17 && row <= 30) {
                ++upper[index];
            } else if (row >= 1 && row <= 14) {
                ++lower[index];
            }
        }
    }
    // The counts add up to 1024, which is 32 * 32, so no other colour index occurs.
    EXPECT_EQ(all, (std::map<unsigned, int>{
                       {0, 545}, {1, 64}, {2, 72}, {3, 72}, {4, 8}, {11, 75}, {12, 122}, {13, 66}}));
    for (const unsigned colour : {1u, 2u, 3u, 4u}) {
        EXPECT_EQ(upper[colour], all[colour]) << "colour " << colour << " outside the upper band";
    }
    for (const unsigned colour : {11u, 12u, 13u}) {
        EXPECT_EQ(lower[colour], all[colour]) << "colour " << colour << " outside the lower band";
    }
}

TEST(CompiledIcon, ColourRunsFromTopLeftToBottomRight) {
    const auto bytes = embedded(RT_POINTER, 100);
    ASSERT_EQ(bytes.size(), 888u);
    // Top-left and bottom-right lettered pixels of each band.
    EXPECT_EQ(pixel(bytes, 2, 30), 1u);   // C: yellow
    EXPECT_EQ(pixel(bytes, 29, 17), 4u);  // S: red
    EXPECT_EQ(pixel(bytes, 1, 14), 11u);  // W: cyan
    EXPECT_EQ(pixel(bytes, 30, 1), 13u);  // M: blue
}

TEST(CompiledIcon, DecodesToAnOpaqueImageOfItsPaletteColours) {
    const auto bytes = embedded(RT_POINTER, 100);
    const auto bitmaps = parse_pointer_resource(bytes);
    ASSERT_TRUE(bitmaps) << bitmaps.error().message;
    EXPECT_EQ(bitmaps->color.palette, std::vector<PaletteEntry>(std::begin(kPalette), std::end(kPalette)));
    const IconImage image = to_icon_image(*bitmaps);
    ASSERT_TRUE(image.valid());
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 32);
    for (std::size_t i = 0; i < image.kind.size(); ++i) {
        ASSERT_EQ(image.kind[i], IconPixelKind::Opaque) << i;
    }
    // image rows are top row first; the colour bits bottom row first.
    for (const auto& [x, row] : {std::pair{2, 30}, std::pair{29, 17}, std::pair{1, 14}, std::pair{30, 1}}) {
        const PaletteEntry& p = kPalette[pixel(bytes, x, row)];
        // Raw row 30 is image row 1, so pixel (2, 30) is at index 1 * 32 + 2 = 34. Its palette
        // entry {254, 255, 0} becomes 0xFEFF00, with the top byte left at zero.
        EXPECT_EQ(image.color[static_cast<std::size_t>(31 - row) * 32 + x],
                  (std::uint32_t{p.red} << 16) | (std::uint32_t{p.green} << 8) | p.blue);
    }
}

}  // namespace
}  // namespace vwm::res::test
