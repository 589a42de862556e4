// How the emulated screen sits in the host window: scaled by a whole factor
// and centred, with bars around it when the window is larger, or shrunk
// (keeping its aspect) when even one host pixel per screen pixel does not
// fit. Host coordinates are window pixels, origin top left, y down; screen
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
    // Host pixels per screen pixel, as the fraction num / den: a whole
    // factor (den 1), or below one when the screen is shrunk to fit.
    int num = 1;
    int den = 1;
    Point offset;  // host position of the screen's top-left pixel; negative when cut off

    // The whole factor; 0 when the screen is shrunk.
    int scale() const { return den == 1 ? num : 0; }
    bool shrunk() const { return num < den; }
    // The host pixels the whole screen covers (the last ones may show part
    // of a screen pixel when it is shrunk).
    Size shown() const;

    // The screen pixel under a host pixel, or nullopt over the bars.
    std::optional<Point> to_screen(Point host) const;
    // As to_screen, but a host pixel over the bars gives the nearest screen pixel.
    Point to_screen_clamped(Point host) const;
    // The host pixels showing a screen rectangle (not clipped to the window):
    // every host pixel that shows part of it.
    HostRect to_host(Rect screen_rect) const;
};

// The largest whole factor from 1 to max_scale whose scaled screen fits in
// `area`; 1 if even the unscaled screen does not fit.
int fitting_scale(Size screen, Size area, int max_scale);

// True when the screen at `scale` fits in `area`.
bool fits(Size screen, int scale, Size area);

// The screen at a whole factor, centred in a host window of size `window`.
Letterbox make_letterbox(Size screen, int scale, Size window);

// The screen shrunk, keeping its aspect, to the largest size that fits in
// `window` (never enlarged), centred.
Letterbox shrunk_letterbox(Size screen, Size window);

// The largest whole factor up to max_scale that fits in `window`, or the
// screen shrunk to fit when even one does not.
Letterbox fitting_letterbox(Size screen, Size window, int max_scale);

// The host rectangles to update for screen damage: each rectangle is cut to
// the screen, mapped and cut to the window; empty results are left out.
std::vector<HostRect> host_rects_for_damage(const Letterbox& box, const std::vector<Rect>& damage,
                                            Size window);

// The bars around the screen inside the window (up to four rectangles).
std::vector<HostRect> letterbox_bars(const Letterbox& box, Size window);

}  // namespace vwm
