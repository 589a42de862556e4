/*
 * Turns a pointer resource from a compiled container or executable into a PNG with an alpha
 * channel. The bytes come from extract_resource, are parsed into bitmaps and merged into one icon,
 * which is then enlarged by a whole factor and written out. Each stage runs only if the one before
 * it succeeded; a failure puts a message on the error stream and gives exit status 1.
 */
#include "icon_png.h"

#include <charconv>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "commands.h"
#include "gfx/png_writer.h"
#include "resources/bitmap_array.h"

namespace vrc {

namespace {

// One icon pixel's colour and opacity in the picture.
std::pair<vwm::gfx::Color, std::uint8_t> picture_pixel(const vwm::IconImage& icon, std::size_t i) {
    switch (icon.kind[i]) {
        case vwm::IconPixelKind::Opaque:
            return {icon.color[i], 255};
        case vwm::IconPixelKind::Transparent:
            return {0, 0};
        case vwm::IconPixelKind::Inverted:
            break;
    }
    // A PNG cannot invert what lies behind it, so an inverting pixel becomes colour 0 at full
    // opacity.
    return {0, 255};
}

// The picture's width and height from the command line: empty for the
// icon's own, else a whole multiple of it. The factor, or 0 with *error.
int scale_factor(const vwm::IconImage& icon, const std::string& size, std::string* error) {
    if (size.empty())
        return 1;
    int pixels = 0;
    const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), pixels);
    constexpr int kLargest = 1024;  // larger than any desktop draws an icon
    // from_chars stops at the first character that is not a digit, so "48px" parses as 48 and only
    // the end check rejects it. A number too large for int is caught through ec.
    if (ec != std::errc() || end != size.data() + size.size() || pixels < 1 || pixels > kLargest) {
        *error = "bad icon size \"" + size + "\": a number of pixels from 1 to " + std::to_string(kLargest);
        return 0;
    }
    // One number stands for both sides, so the icon must be square here; with an empty size any
    // shape passes. For a 32x32 icon, "96" gives factor 3, while "48" leaves a remainder of 16 and
    // is refused.
    if (icon.width != icon.height || pixels % icon.width != 0) {
        *error = "the icon is " + std::to_string(icon.width) + "x" + std::to_string(icon.height) +
                 " pixels; a picture of " + size + " pixels would not scale it by whole pixels";
        return 0;
    }
    return pixels / icon.width;
}

}  // namespace

IconPixels icon_pixels(const vwm::IconImage& icon, int factor) {
    IconPixels pixels{vwm::gfx::Image(icon.width * factor, icon.height * factor), {}};
    // Alpha runs parallel to the image's pixels: the same index in both means the same pixel.
    pixels.alpha.resize(pixels.image.pixels.size());
    for (int y = 0; y < pixels.image.height; ++y) {
        for (int x = 0; x < pixels.image.width; ++x) {
            // Integer division repeats each icon pixel over a factor by factor block. At factor 3
            // and width 32, output pixel (7, 4) reads column 2 of row 1, index 34.
            const auto [color, alpha] =
                picture_pixel(icon, static_cast<std::size_t>(y / factor) * icon.width + x / factor);
            const std::size_t at = static_cast<std::size_t>(y) * pixels.image.width + x;
            pixels.image.pixels[at] = color;
            pixels.alpha[at] = alpha;
        }
    }
    return pixels;
}

int write_icon_png(const std::string& file, const std::string& id, const std::string& output,
                   const std::string& size, std::ostream& err) {
    std::ostringstream bytes;
    if (extract_resource(file, "RT_POINTER", id, bytes, err) != 0)
        return 1;
    const std::string text = std::move(bytes).str();
    // The span only views the string's bytes, so text must outlive it.
    const std::span<const std::uint8_t> resource(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                 text.size());
    const auto bitmaps = vwm::res::parse_pointer_resource(resource);
    if (!bitmaps) {
        err << "vrc: pointer " << id << " of " << file << " bad at byte " << bitmaps.error().offset << ": "
            << bitmaps.error().message << "\n";
        return 1;
    }
    const vwm::IconImage icon = vwm::res::to_icon_image(*bitmaps);
    if (!icon.valid()) {
        err << "vrc: pointer " << id << " of " << file << ": its mask and colour bitmaps do not agree\n";
        return 1;
    }
    std::string why;
    const int factor = scale_factor(icon, size, &why);
    // Zero can only mean failure, since an accepted size is a positive multiple of the width.
    if (factor == 0) {
        err << "vrc: pointer " << id << " of " << file << ": " << why << "\n";
        return 1;
    }
    const IconPixels pixels = icon_pixels(icon, factor);
    // Written beside the target and renamed, so a failed run leaves no half file.
    const std::string temporary = output + ".tmp";
    std::string error;
    if (!vwm::gfx::write_png(pixels.image, pixels.alpha, temporary, &error)) {
        err << "vrc: " << error << "\n";
        return 1;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, output, ec);
    if (ec) {
        // This overwrites the rename's error code, which the message below does not use.
        std::filesystem::remove(temporary, ec);
        err << "vrc: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vrc
