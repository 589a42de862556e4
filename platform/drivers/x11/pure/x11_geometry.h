// The one place that converts between the platform's coordinates (origin at
// the lower-left corner of the primary monitor, y upward) and the X
// server's (origin at the root window's top-left corner, y downward).
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace vwm {

// A rectangle as X describes it: top-left corner, y downward.
struct XRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const XRect&, const XRect&) = default;
};

class X11Geometry {
  public:
    X11Geometry() = default;
    // `monitor`: the primary monitor in root coordinates.
    explicit X11Geometry(XRect monitor) : monitor_(monitor) {}

    Size screen() const { return Size{monitor_.width, monitor_.height}; }
    const XRect& monitor() const { return monitor_; }

    // A pixel of the root window and the platform pixel it is; not clamped
    // to the screen (other monitors lie outside it).
    Point to_platform(std::int32_t root_x, std::int32_t root_y) const;
    Point to_root(Point p) const;

    Rect to_platform(const XRect& r) const;
    XRect to_root(const Rect& r) const;

    // Inside a window `height` pixels tall: a rectangle of its surface
    // (platform coordinates, origin at the window's lower-left corner) and
    // the same pixels in the window's X coordinates, both ways.
    static XRect surface_to_window(const Rect& r, std::int32_t height);
    static Rect window_to_surface(const XRect& r, std::int32_t height);

  private:
    XRect monitor_;
};

// What the X protocol can carry in a ConfigureWindow request: 16-bit
// positions and sizes of at least one pixel.
XRect clamp_to_protocol(const XRect& r, std::int32_t max_side);

}  // namespace vwm
