// Reads PNG files into RGB images (for tests and reference comparisons).
// Any PNG colour type and depth is accepted; alpha is dropped, or kept
// apart by the _with_alpha readers. Pictures
// larger than kMaxPngSide on a side are refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/image.h"

namespace vwm::gfx {

inline constexpr int kMaxPngSide = 16384;

std::optional<Image> decode_png(std::span<const std::uint8_t> bytes, std::string* error);
std::optional<Image> read_png(const std::string& path, std::string* error);

// The colours and, in the same layout, each pixel's opacity (0 clear, 255
// opaque; 255 everywhere for a file without transparency).
struct TransparentImage {
    Image image;
    std::vector<std::uint8_t> alpha;
};
std::optional<TransparentImage> decode_png_with_alpha(std::span<const std::uint8_t> bytes,
                                                      std::string* error);
std::optional<TransparentImage> read_png_with_alpha(const std::string& path, std::string* error);

}  // namespace vwm::gfx
