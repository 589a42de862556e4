// How the emulated screen sits in the host window: scaled by a whole factor
// and centred, with bars around it when the window is larger. Host
// coordinates are window pixels, origin top left, y down; screen
// coordinates are the platform's, origin lower left, y up.
#pragma once

#include <optional>
#include <vector>

#include "base/geometry.h"

namespace vwm {

// A rectangle in host pixels (top-left origin).
struct HostRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const HostRect&, const HostRect&) = default;
};

struct Letterbox {
    Size screen;
    int scale = 1;
    Point offset;  // host position of the screen's top-left pixel; negative when cut off

    // The screen pixel under a host pixel, or nullopt over the bars.
    std::optional<Point> to_screen(Point host) const;
    // As to_screen, but a host pixel over the bars gives the nearest screen pixel.
    Point to_screen_clamped(Point host) const;
    // The host pixels showing a screen rectangle (not clipped to the window).
    HostRect to_host(Rect screen_rect) const;
};

// The largest whole factor from 1 to max_scale whose scaled screen fits in
// `area`; 1 if even the unscaled screen does not fit.
int fitting_scale(Size screen, Size area, int max_scale);

// The screen centred in a host window of size `window`.
Letterbox make_letterbox(Size screen, int scale, Size window);

// The host rectangles to update for screen damage: each rectangle is cut to
// the screen, mapped and cut to the window; empty results are left out.
std::vector<HostRect> host_rects_for_damage(const Letterbox& box, const std::vector<Rect>& damage,
                                            Size window);

// The bars around the screen inside the window (up to four rectangles).
std::vector<HostRect> letterbox_bars(const Letterbox& box, Size window);

}  // namespace vwm
