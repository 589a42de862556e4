// Where a line of text goes inside a rectangle. The flag values are those of
// the window-manager interface's DT_* constants, so callers pass them on
// unchanged.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace vwm::gfx {

inline constexpr std::uint32_t kTextLeft = 0x0000;
inline constexpr std::uint32_t kTextCenter = 0x0100;
inline constexpr std::uint32_t kTextRight = 0x0200;
inline constexpr std::uint32_t kTextTop = 0x0000;
inline constexpr std::uint32_t kTextVCenter = 0x0400;
inline constexpr std::uint32_t kTextBottom = 0x0800;
inline constexpr std::uint32_t kTextMnemonic = 0x2000;

struct LineMetrics {
    std::int32_t width = 0;    // advance width of the line
    std::int32_t ascent = 0;   // rows above the baseline
    std::int32_t descent = 0;  // rows below it
};

// The baseline's left end for a line placed in `box` by `flags`. The line is
// centred even when it is wider or taller than the box (it then overhangs
// both sides equally; an odd pixel goes right / down). Flags other than the
// alignment ones are ignored here. Saturating arithmetic throughout.
Point place_line(Rect box, const LineMetrics& line, std::uint32_t flags);

}  // namespace vwm::gfx
