// 32-bit arithmetic that clamps instead of overflowing, for building
// rectangles from coordinates that callers (or templates) hand us.
#pragma once

#include <cstdint>
#include <limits>

namespace vwm {

constexpr std::int32_t clamp_to_i32(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}
constexpr std::int32_t sat_add(std::int32_t a, std::int32_t b) {
    return clamp_to_i32(static_cast<std::int64_t>(a) + b);
}
constexpr std::int32_t sat_sub(std::int32_t a, std::int32_t b) {
    return clamp_to_i32(static_cast<std::int64_t>(a) - b);
}
constexpr std::int32_t sat_mul(std::int32_t a, std::int32_t b) {
    return clamp_to_i32(static_cast<std::int64_t>(a) * b);
}

}  // namespace vwm
