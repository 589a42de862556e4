// The one place that converts between the platform's coordinates (device
// pixels, origin at the lower-left corner of the screen, y upward) and a
// compositor's (logical units, each surface its own origin at its top-left
// corner, y downward). The compositor never says where a window is, so a
// window's place on the screen is the one the core gave it.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "display/display_driver.h"

namespace vwm {

// An output's scale in 120ths, as fractional-scale-v1 gives it: 120 is 1.
class WaylandScale {
  public:
    static constexpr std::int32_t kUnit = 120;
    static constexpr std::int32_t kMax = 8 * kUnit;

    WaylandScale() = default;
    // Out-of-range values (a bad output) mean 1.
    explicit WaylandScale(std::int32_t in_120ths)
        : v_(in_120ths >= kUnit / 4 && in_120ths <= kMax ? in_120ths : kUnit) {}
    // The scale of an output `mode` pixels large showing `logical` units
    // (xdg-output); rotated outputs swap the mode's sides first.
    static WaylandScale of_output(Size mode, Size logical, bool rotated);

    std::int32_t in_120ths() const { return v_; }
    bool integral() const { return v_ % kUnit == 0; }
    // The whole factor for wl_surface.set_buffer_scale (rounded up).
    std::int32_t ceiling() const { return (v_ + kUnit - 1) / kUnit; }
    // Text is made for 96 dpi at 1.
    int dpi() const { return static_cast<int>((96 * std::int64_t{v_} + kUnit / 2) / kUnit); }

    // Device pixels to logical units and back, rounded to nearest; a
    // non-empty side never rounds to nothing.
    std::int32_t to_logical(std::int32_t pixels) const;
    // The logical units nearest `pixels` that are a whole number of pixels
    // at this scale, where one of them is next to the nearest (at 1.5 an
    // even number): shown 1:1 by a compositor that scales the layout itself.
    std::int32_t to_whole_logical(std::int32_t pixels) const;
    std::int32_t to_pixels(std::int32_t logical) const;
    // A surface-local position (wl_fixed_t, 1/256 units) in whole pixels.
    std::int32_t fixed_to_pixels(std::int32_t fixed) const;

    friend bool operator==(const WaylandScale&, const WaylandScale&) = default;

  private:
    std::int32_t v_ = kUnit;
};

// Where a popup goes relative to its parent, in the parent's logical units
// from its top-left corner, y downward.
struct PopupPlacement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
    friend bool operator==(const PopupPlacement&, const PopupPlacement&) = default;
};

class WaylandGeometry {
  public:
    WaylandGeometry() = default;
    WaylandGeometry(Size screen, WaylandScale scale) : screen_(screen), scale_(scale) {}

    Size screen() const { return screen_; }
    const WaylandScale& scale() const { return scale_; }

    // A pointer position on the surface of a window at `window` (platform
    // coordinates) to the platform's screen position.
    Point to_platform(const Rect& window, std::int32_t fixed_x, std::int32_t fixed_y) const;
    // The logical size of a surface `pixels` large, and back.
    Size to_logical(Size pixels) const;
    Size to_pixels(Size logical) const;
    // The size nearest `pixels` a buffer may have: whole logical units,
    // each side a whole number of pixels where it can be (to_whole_logical).
    Size representable(Size pixels) const;

    // The popup at `popup` relative to its parent at `parent` (both platform
    // coordinates), as the positioner asks for it; and where a popup the
    // compositor placed at `placed` stands on the platform's screen.
    PopupPlacement popup_placement(const Rect& parent, const Rect& popup) const;
    Rect popup_rect(const Rect& parent, const PopupPlacement& placed) const;

  private:
    Size screen_;
    WaylandScale scale_;
};

// xdg_toplevel's resize_edge value for a border part.
std::uint32_t xdg_resize_edge(HostEdge edge);

}  // namespace vwm
