// What an output says of itself (its mode, xdg-output's logical size,
// wl_output.scale) and what follows for the surfaces on it: the scale they
// draw at and the area a client lays out in. Compositors disagree on what
// "logical" means: sway and KWin give the layout's size in surface units,
// GNOME's compositor in its default layout gives the mode itself; only a
// logical size smaller than the mode says the layout is scaled.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "drivers/wayland/pure/wayland_geometry.h"

namespace vwm {

struct WaylandOutputState {
    Size mode;                       // its current mode, device pixels, before the transform
    Size logical;                    // xdg-output's logical size; 0 when not told
    std::int32_t integer_scale = 1;  // wl_output.scale
    bool rotated = false;            // a 90 or 270 degree transform

    // The mode as the layout stands (rotated outputs swap its sides).
    Size upright_mode() const;
    // The scale a surface on it draws at when the compositor offers no
    // preferred scale of its own: the layout's own scale where the logical
    // size is smaller than the mode and a viewport can show a buffer of any
    // size (a fractional layout is then drawn 1:1, not at the rounded-up
    // integer and shrunk), else wl_output.scale.
    WaylandScale scale(bool viewporter) const;
    // Its size in surface units.
    Size layout_size() const;
};

}  // namespace vwm
