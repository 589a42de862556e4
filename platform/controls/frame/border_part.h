// The parts of a sizing border: which edge or corner a point lies on, the
// pointer shape that shows it, and how dragging that part changes the
// frame's rectangle.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "display/cursor_shape.h"

namespace vwm::controls {

enum class FramePart : std::uint8_t {
    None,  // inside the border, or no sizing border at all
    Left,
    Right,
    Bottom,
    Top,
    BottomLeft,
    BottomRight,
    TopLeft,
    TopRight,
};

// The part of a border `border` pixels wide around a frame of `size` under
// `p` (frame coordinates). Along each edge the first and last `corner_zone`
// pixels belong to the corners.
FramePart border_part_at(Size size, int border, int corner_zone, Point p);

CursorShape cursor_for_part(FramePart part);

bool part_moves_left(FramePart part);
bool part_moves_right(FramePart part);
bool part_moves_bottom(FramePart part);
bool part_moves_top(FramePart part);

// The frame's rectangle after the edges of `part` moved by `delta`; the
// opposite edges stay put and the size never drops below `minimum`.
Rect resized_rect(Rect start, FramePart part, Point delta, Size minimum);

// Adds the edge an arrow key points at to a part chosen by keyboard sizing:
// the first arrow picks an edge, an arrow across it makes a corner.
FramePart part_with_arrow(FramePart part, int dx, int dy);

}  // namespace vwm::controls
