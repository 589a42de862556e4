/*
 * Turns the bytes of a pointer resource into two checked bitmaps, and those into an icon with one
 * colour and one kind per pixel. Parsing runs strictly forward: the array header, then the mask's
 * headers and palette, whose end is where the colour bitmap's headers must start. The pixel rows
 * are found through offsets counted from the start of the resource, and are tested for overlap
 * once both bitmaps are known. Failures are reported as an error with the offset of the field at
 * fault. The conversion step reads pixels through the bitmap's own lookup, which undoes the bit
 * packing.
 */
#include "resources/bitmap_array.h"

#include <string>

#include "resources/byte_reader.h"

namespace vwm::res {
namespace {

// The first character is the low byte because the reader is little-endian: "BA" in the resource
// reads as 0x4142.
constexpr std::uint16_t kArrayType = 'B' | ('A' << 8);
constexpr std::uint16_t kColorIconType = 'C' | ('I' << 8);

// Depths stop at 8 so that a palette index fits the single byte that index_at returns.
bool supported_color_depth(std::uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8;
}

// Reads one file header, its info header and palette, starting at `at`;
// returns the offset just past the palette in `end`.
std::optional<ParseError> read_bitmap(const ByteReader& file, std::size_t at, bool is_mask, Bitmap& bitmap,
                                      std::size_t& end) {
    const char* what = is_mask ? "mask bitmap" : "colour bitmap";
    // The 26 header bytes are checked in one go. The reads below take exactly 2 + 4 + 2 + 2 + 4 +
    // 4 + 4 * 2 = 26 bytes, so dereferencing each result is valid; a field added there must be
    // counted here.
    const auto header = file.sub_span(at, kBitmapFileHeaderSize + kBitmapInfoHeaderSize);
    if (!header) {
        return ParseError{at, std::string(what) + " header truncated"};
    }
    ByteReader in(*header);
    const std::uint16_t type = *in.u16();
    const std::uint32_t size = *in.u32();
    bitmap.hotspot_x = *in.i16();
    bitmap.hotspot_y = *in.i16();
    const std::uint32_t bits_offset = *in.u32();
    const std::uint32_t info_size = *in.u32();
    bitmap.width = *in.u16();
    bitmap.height = *in.u16();
    bitmap.planes = *in.u16();
    bitmap.bits_per_pixel = *in.u16();
    if (type != kColorIconType) {
        return ParseError{at, std::string(what) + " is not of type \"CI\""};
    }
    if (size != kBitmapFileHeaderSize + kBitmapInfoHeaderSize || info_size != kBitmapInfoHeaderSize) {
        return ParseError{at + 2, std::string(what) + " header sizes are not 26 and 12"};
    }
    // Dimensions and depth are checked before any size is computed from them.
    const std::uint16_t max_height = is_mask ? 2 * kMaxIconDimension : kMaxIconDimension;
    // The mask stacks two images and may be 512 rows high, the colour bitmap 256. Zero sizes are
    // refused, so later code can rely on at least one pixel.
    if (bitmap.width == 0 || bitmap.width > kMaxIconDimension || bitmap.height == 0 ||
        bitmap.height > max_height) {
        // Error offsets name the field within the headers: 14 bytes of file header plus the 4-byte
        // info size put the width at 18, followed by planes at 22 and depth at 24.
        return ParseError{at + 18, std::string(what) + " dimensions " + std::to_string(bitmap.width) + "x" +
                                       std::to_string(bitmap.height) + " out of range"};
    }
    if (bitmap.planes != 1) {
        return ParseError{at + 22, std::string(what) + " must have one plane"};
    }
    if (is_mask ? bitmap.bits_per_pixel != 1 : !supported_color_depth(bitmap.bits_per_pixel)) {
        return ParseError{at + 24, std::string(what) + " has unsupported depth " +
                                       std::to_string(bitmap.bits_per_pixel) + " bits per pixel"};
    }
    const std::size_t palette_at = at + kBitmapFileHeaderSize + kBitmapInfoHeaderSize;
    // One entry of three bytes for each possible index: 2 entries at 1 bit, 256 entries or 768
    // bytes at 8 bits.
    const std::size_t palette_size = std::size_t{1} << bitmap.bits_per_pixel;
    const auto palette = file.sub_span(palette_at, palette_size * 3);
    if (!palette) {
        return ParseError{palette_at, std::string(what) + " palette truncated"};
    }
    for (std::size_t i = 0; i < palette_size; ++i) {
        // Stored blue, green, red.
        bitmap.palette.push_back(
            PaletteEntry{(*palette)[i * 3 + 2], (*palette)[i * 3 + 1], (*palette)[i * 3]});
    }
    // The offset counts from the start of the whole resource, not from this header. A 32x32 bitmap
    // at 4 bits has rows of 16 bytes and so needs 512 bytes there.
    const auto bits = file.sub_span(bits_offset, std::uint64_t{bitmap.row_bytes()} * bitmap.height);
    if (!bits) {
        return ParseError{at + 10, std::string(what) + " bits lie outside the resource"};
    }
    // The rows are copied, so the bitmap does not depend on the input staying alive.
    bitmap.bits.assign(bits->begin(), bits->end());
    bitmap.bits_offset = bits_offset;
    end = palette_at + palette->size();
    return std::nullopt;
}

}  // namespace

std::uint8_t Bitmap::index_at(std::size_t x, std::size_t row_from_bottom) const {
    if (x >= width || row_from_bottom >= height || bits_per_pixel == 0 || bits_per_pixel > 8) {
        return 0;
    }
    const std::size_t bit = x * bits_per_pixel;
    const std::size_t at = row_from_bottom * row_bytes() + bit / 8;
    if (at >= bits.size()) {
        return 0;
    }
    // Pixels fill a byte from its high bits down. At 4 bits, x = 3 starts at bit 12: byte 1, shift
    // 8 - 4 - 4 = 0, the low half. At 1 bit, x = 10 is byte 1 with shift 5.
    const unsigned shift = 8 - bits_per_pixel - static_cast<unsigned>(bit % 8);
    return static_cast<std::uint8_t>((bits[at] >> shift) & ((1u << bits_per_pixel) - 1));
}

Parsed<PointerBitmaps> parse_pointer_resource(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    const auto type = in.u16();
    const auto size = in.u32();
    const auto next = in.u32();
    const auto display_width = in.u16();
    const auto display_height = in.u16();
    // A failed read leaves the cursor in place, so a shorter read after it may still succeed. All
    // five results have to be tested, not just the last.
    if (!type || !size || !next || !display_width || !display_height) {
        return in.error("bitmap array header truncated");
    }
    if (*type != kArrayType) {
        return ParseError{0, "pointer resource is not a bitmap array (no \"BA\")"};
    }
    // 14 + 14 + 12 = 40: the stored size covers the array header and the first bitmap's two
    // headers, without its palette.
    if (*size != kBitmapArrayHeaderSize + kBitmapFileHeaderSize + kBitmapInfoHeaderSize) {
        return ParseError{2, "bitmap array header size " + std::to_string(*size) + " is not 40"};
    }
    PointerBitmaps result;
    result.display_width = *display_width;
    result.display_height = *display_height;
    result.next_entry = *next;
    std::size_t end = 0;
    if (auto error = read_bitmap(in, kBitmapArrayHeaderSize, true, result.mask, end)) {
        return *error;
    }
    // The mask has a two-entry palette, so the colour headers start at 14 + 26 + 6 = 46.
    const std::size_t color_at = end;
    if (auto error = read_bitmap(in, color_at, false, result.color, end)) {
        return *error;
    }
    if (result.mask.width != result.color.width || result.mask.height != 2 * result.color.height) {
        return ParseError{color_at + 18, "mask bitmap is not the colour bitmap's width and twice its height"};
    }
    // The rows follow the headers, and the two bitmaps' rows do not overlap.
    const std::uint64_t mask_start = result.mask.bits_offset;
    const std::uint64_t mask_end = mask_start + result.mask.bits.size();
    const std::uint64_t color_start = result.color.bits_offset;
    const std::uint64_t color_end = color_start + result.color.bits.size();
    // By now `end` lies past the colour palette, so this guards the headers of both bitmaps.
    if (mask_start < end) {
        return ParseError{kBitmapArrayHeaderSize + 10, "mask bits overlap the headers"};
    }
    // Both ranges exclude their end, so rows that merely touch are accepted, and either bitmap's
    // rows may come first.
    if (color_start < end || (color_start < mask_end && mask_start < color_end)) {
        return ParseError{color_at + 10, "colour bits overlap the headers or the mask bits"};
    }
    // Zero means no further entry. Any other value is checked for room for an array header but not
    // followed.
    if (result.next_entry != 0 &&
        (result.next_entry < end || !in.contains(result.next_entry, kBitmapArrayHeaderSize))) {
        return ParseError{6, "next bitmap array entry lies outside the resource"};
    }
    return result;
}

IconImage to_icon_image(const PointerBitmaps& bitmaps) {
    const Bitmap& mask = bitmaps.mask;
    const Bitmap& color = bitmaps.color;
    // The argument may not come from the parser, so its consistency is tested again. The palette
    // test ensures that any index the lookup returns, including 0, is a valid entry.
    if (!supported_color_depth(color.bits_per_pixel) || color.width == 0 || color.height == 0 ||
        mask.width != color.width || mask.height != 2 * std::size_t{color.height} ||
        mask.bits_per_pixel != 1 || mask.bits.size() < mask.row_bytes() * mask.height ||
        color.bits.size() < color.row_bytes() * color.height ||
        color.palette.size() < (std::size_t{1} << color.bits_per_pixel)) {
        return {};
    }
    IconImage image;
    image.width = color.width;
    image.height = color.height;
    image.color.reserve(std::size_t{color.width} * color.height);
    image.kind.reserve(image.color.capacity());
    for (std::size_t top_row = 0; top_row < color.height; ++top_row) {
        // Rows are stored bottom first but the icon is filled from the top: with a height of 32,
        // top row 0 reads stored row 31.
        const std::size_t row = color.height - 1 - top_row;
        for (std::size_t x = 0; x < color.width; ++x) {
            const PaletteEntry& entry = color.palette[color.index_at(x, row)];
            const bool xor_bit = mask.index_at(x, row) != 0;
            // The AND mask sits one icon height further on: for row 31 of a 32-row icon it is
            // stored row 63.
            const bool and_bit = mask.index_at(x, row + color.height) != 0;
            // Packed as 0x00RRGGBB, so red 0x12, green 0x34 and blue 0x56 give 0x123456.
            image.color.push_back((std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) |
                                  entry.blue);
            if (!and_bit) {
                image.kind.push_back(IconPixelKind::Opaque);
            } else {
                image.kind.push_back(xor_bit ? IconPixelKind::Inverted : IconPixelKind::Transparent);
            }
        }
    }
    return image;
}

}  // namespace vwm::res
