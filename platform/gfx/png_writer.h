// Writes screens and images as 8-bit RGB PNG files (RGBA for a picture with
// transparency). The encoder settings are
// fixed and no time or text chunks are written, so the same pixels always
// give the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "gfx/framebuffer.h"
#include "gfx/image.h"

namespace vwm::gfx {

// The encoded file in memory; nullopt (and *error) if there is nothing to
// encode or libpng fails.
std::optional<std::vector<std::uint8_t>> encode_png(const Image& image, std::string* error);

// With `alpha`, one opacity byte per pixel in the image's layout (0 clear,
// 255 opaque), the file is RGBA; empty: RGB as above.
std::optional<std::vector<std::uint8_t>> encode_png(const Image& image, std::span<const std::uint8_t> alpha,
                                                    std::string* error);

bool write_png(const Image& image, const std::string& path, std::string* error);
bool write_png(const Image& image, std::span<const std::uint8_t> alpha, const std::string& path,
               std::string* error);
bool write_png(const Framebuffer& screen, const std::string& path, std::string* error);
// Only the on-screen part of `area` (platform coordinates) is written.
bool write_png(const Framebuffer& screen, Rect area, const std::string& path, std::string* error);

}  // namespace vwm::gfx
