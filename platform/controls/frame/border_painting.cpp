#include "controls/frame/border_painting.h"

#include "gfx/system_colors.h"

namespace vwm::controls {
namespace {

using gfx::sys_color;
using gfx::SysColor;

// Short dark strokes across the sizing border where a corner zone ends, so
// that the user sees where an edge turns into a corner.
void paint_corner_notches(gfx::Painter& p, Rect all, const BorderLook& look) {
    const gfx::Color notch = sys_color(SysColor::ButtonDark);
    const int w = look.width;
    const int z = look.corner_zone;
    if (all.cx <= 2 * z || all.cy <= 2 * z)
        return;
    const int right = all.right() - 1;
    const int top = all.top() - 1;
    for (const int x : {all.x + z, right - z}) {
        p.vline(x, all.y, all.y + w - 1, notch);
        p.vline(x, top - w + 1, top, notch);
    }
    for (const int y : {all.y + z, top - z}) {
        p.hline(all.x, all.x + w - 1, y, notch);
        p.hline(right - w + 1, right, y, notch);
    }
}

}  // namespace

void paint_frame_border(gfx::Painter& p, Rect all, const BorderLook& look) {
    if (look.kind == BorderKind::None || look.width <= 0)
        return;
    const gfx::Color frame = sys_color(look.active ? SysColor::FrameActive : SysColor::Frame);
    if (look.kind == BorderKind::Thin || look.width < 3) {
        p.frame_rect(all, frame, look.width);
        return;
    }
    if (look.kind == BorderKind::Dialog) {
        // A raised face band between a dark outline and a coloured inner line.
        p.frame_rect(all, sys_color(SysColor::ButtonFace), look.width);
        p.frame_rect(all, sys_color(SysColor::ButtonDark), 1);
        p.draw_3d_edge(all.inset(1), sys_color(SysColor::ButtonLight), sys_color(SysColor::ButtonShadow), 1);
        p.frame_rect(all.inset(look.width - 1), frame, 1);
        return;
    }
    // Sizing: the frame colour between a dark outline and a light inner line.
    p.frame_rect(all, frame, look.width);
    p.frame_rect(all, sys_color(SysColor::ButtonDark), 1);
    p.frame_rect(all.inset(look.width - 1), sys_color(SysColor::ButtonShadow), 1);
    paint_corner_notches(p, all, look);
}

}  // namespace vwm::controls
