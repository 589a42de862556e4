/*
 * Turns a pointer resource into a PNG: the resource bytes are extracted into memory, parsed into
 * bitmaps, merged into one icon image, split into colour and opacity, and written out. Each step
 * runs only if the one before it succeeded, and a failure returns 1. The output path is touched
 * only by the final rename, so an existing picture survives an earlier failure.
 */
#include "icon_png.h"

#include <filesystem>
#include <ostream>
#include <sstream>
#include <vector>

#include "commands.h"
#include "gfx/png_writer.h"
#include "resources/bitmap_array.h"

namespace vrc {

IconPixels icon_pixels(const vwm::IconImage& icon) {
    IconPixels pixels{vwm::gfx::Image(icon.width, icon.height), {}};
    // One alpha entry per pixel; the loop uses the same index for the icon's kind and color
    // arrays, so those must cover width * height as well.
    pixels.alpha.resize(pixels.image.pixels.size());
    for (std::size_t i = 0; i < pixels.alpha.size(); ++i) {
        switch (icon.kind[i]) {
            case vwm::IconPixelKind::Opaque:
                pixels.image.pixels[i] = icon.color[i];
                pixels.alpha[i] = 255;
                break;
            case vwm::IconPixelKind::Transparent:
                pixels.image.pixels[i] = 0;
                pixels.alpha[i] = 0;
                break;
            case vwm::IconPixelKind::Inverted:
                pixels.image.pixels[i] = 0;
                pixels.alpha[i] = 255;
                break;
        }
    }
    return pixels;
}

int write_icon_png(const std::string& file, const std::string& id, const std::string& output,
                   std::ostream& err) {
    std::ostringstream bytes;
    // No message is added here, since extract_resource is handed err itself.
    if (extract_resource(file, "RT_POINTER", id, bytes, err) != 0)
        return 1;
    const std::string text = std::move(bytes).str();
    // Only a view into text, which must stay alive while the view is used.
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
    const IconPixels pixels = icon_pixels(icon);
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
        // Uses the overload that does not throw; its result is ignored, because the failed rename
        // is what gets reported.
        std::filesystem::remove(temporary, ec);
        err << "vrc: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vrc
