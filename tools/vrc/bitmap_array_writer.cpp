// The icon as a bitmap array with one device-independent colour icon: an
// all-zero mask (every pixel drawn in its own colour) and a 4-bit colour
// bitmap, rows stored bottom row first and padded to 4 bytes.
#include "byte_writer.h"
#include "resource_writers.h"

namespace vrc {
namespace {

constexpr std::uint16_t kColorIconType = 'C' | ('I' << 8);
// The 14 bytes are the type, size, two hotspot words and bits offset; the 12 are the info header
// from its own size to the bits per pixel.
constexpr std::uint32_t kFileHeaderSize = 14 + 12;  // with its info header
constexpr std::uint32_t kArrayHeaderSize = 14 + kFileHeaderSize;
constexpr std::uint16_t kColorBits = 4;

// Rounds a row up to whole 32-bit units: 33 pixels at 1 bit give 64 / 32 * 4 = 8 bytes.
std::size_t row_bytes(int width, int bits) {
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

void file_header(ByteWriter& out, const IconPicture& picture, std::uint32_t bits_offset, std::uint16_t height,
                 std::uint16_t bits_per_pixel) {
    out.u16(kColorIconType);
    out.u32(kFileHeaderSize);
    out.i16(picture.hotspot_x);
    out.i16(picture.hotspot_y);
    out.u32(bits_offset);
    out.u32(12);
    out.u16(static_cast<std::uint16_t>(picture.width));
    out.u16(height);
    out.u16(1);
    out.u16(bits_per_pixel);
}

void palette_entry(ByteWriter& out, const vwm::res::PaletteEntry& entry) {
    out.u8(entry.blue);
    out.u8(entry.green);
    out.u8(entry.red);
}

}  // namespace

std::vector<std::uint8_t> write_bitmap_array(const IconPicture& picture) {
    const auto height = static_cast<std::uint16_t>(picture.height);
    // The mask is two one-bit planes stacked in one bitmap, hence twice the height here and in its
    // header.
    const std::size_t mask_size = row_bytes(picture.width, 1) * height * 2;
    const std::uint32_t mask_palette_end = kArrayHeaderSize + 2 * 3;
    // Offsets count from the start of the output and must match the write order below, with 16
    // palette entries. For a 32 by 32 icon the mask has 256 bytes, its bits start at 40 + 6 + 26 +
    // 48 = 120, and the colour bits at 376.
    const std::uint32_t mask_bits = mask_palette_end + kFileHeaderSize + 16 * 3;
    const auto color_bits = static_cast<std::uint32_t>(mask_bits + mask_size);

    ByteWriter out;
    out.u16('B' | ('A' << 8));
    out.u32(kArrayHeaderSize);
    out.u32(0);  // no further entry
    out.u16(0);  // device-independent
    out.u16(0);
    file_header(out, picture, mask_bits, static_cast<std::uint16_t>(height * 2), 1);
    palette_entry(out, {0, 0, 0});
    palette_entry(out, {255, 255, 255});
    file_header(out, picture, color_bits, height, kColorBits);
    for (const auto& entry : picture.palette) {
        palette_entry(out, entry);
    }
    for (std::size_t i = 0; i < mask_size; ++i) {
        out.u8(0);
    }
    const std::size_t padded = row_bytes(picture.width, kColorBits);
    for (int row = picture.height - 1; row >= 0; --row) {  // bottom row first
        std::size_t written = 0;
        for (int x = 0; x < picture.width; x += 2) {
            // The left pixel takes the high four bits, so pixel values must stay below 16. An odd
            // width leaves the last low half 0.
            const std::uint8_t left = picture.at(x, row);
            const std::uint8_t right = x + 1 < picture.width ? picture.at(x + 1, row) : 0;
            out.u8(static_cast<std::uint8_t>((left << 4) | right));
            ++written;
        }
        // A 10-pixel row fills 5 bytes and gets 3 more to reach 8.
        for (; written < padded; ++written) {
            out.u8(0);
        }
    }
    return out.take();
}

}  // namespace vrc
