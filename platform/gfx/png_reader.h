// Reads PNG files into RGB images (for tests and reference comparisons).
// Any PNG colour type and depth is accepted; alpha is dropped. Pictures
// larger than kMaxPngSide on a side are refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gfx/image.h"

namespace vwm::gfx {

inline constexpr int kMaxPngSide = 16384;

std::optional<Image> decode_png(std::span<const std::uint8_t> bytes, std::string* error);
std::optional<Image> read_png(const std::string& path, std::string* error);

}  // namespace vwm::gfx
