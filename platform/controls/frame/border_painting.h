// How a frame's border looks: a sizing border with notches that mark its
// corner zones, a dialog border, a thin line, or none; each in the active
// or the inactive colour.
#pragma once

#include "base/geometry.h"
#include "gfx/painter.h"

namespace vwm::controls {

enum class BorderKind { None, Thin, Dialog, Sizing };

struct BorderLook {
    BorderKind kind = BorderKind::None;
    int width = 0;
    int corner_zone = 0;  // sizing borders only
    bool active = false;
};

// Draws the border just inside `all` (the frame's own rectangle).
void paint_frame_border(gfx::Painter& painter, Rect all, const BorderLook& look);

}  // namespace vwm::controls
