/*
 * Turns a template's frame item into a rectangle relative to the parent. The item is scaled to
 * pixels and made taller by the strips above the working area; then the origin its alignment style
 * selects is added in screen coordinates, and only that sum is mapped into the parent. The
 * additions saturate, so extreme template values cannot overflow.
 */
#include "controls/dialog/placement.h"

#include "controls/frame/metrics.h"

namespace vwm::controls {
namespace {

// The height the frame's controls take above the working area.
int strips_above(const gfx::Font& font, ULONG frame_flags) {
    const FrameMetrics m = FrameMetrics::for_font(font);
    int height = 0;
    // These three share one strip, so its height is added once even when all of them are set.
    if (frame_flags & (FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX))
        height += m.title_height;
    if (frame_flags & FCF_MENU)
        height += m.menu_height;
    return height;
}

Point alignment_origin(const WindowManager& wm, ULONG frame_style, HWND parent, HWND owner) {
    // Screen alignment is tested first and wins when both alignment styles are set.
    if (frame_style & FS_SCREENALIGN)
        return Point{0, 0};
    if (frame_style & FS_MOUSEALIGN)
        return wm.input().mouse_position();
    // An owner that is 0, the desktop or no longer a known window gives way to the parent.
    const HWND base = owner && owner != HWND_DESKTOP && wm.find(owner) ? owner : parent;
    return wm.tree().to_screen(base, Point{0, 0});
}

}  // namespace

Rect dialog_units_to_pixels(const gfx::Font& font, const res::DialogItem& item) {
    return Rect{font.du_to_px_x(item.x), font.du_to_px_y(item.y), std::max(0, font.du_to_px_x(item.cx)),
                std::max(0, font.du_to_px_y(item.cy))};
}

Rect dialog_frame_rect(const WindowManager& wm, const res::DialogItem& frame_item, ULONG frame_flags,
                       HWND parent, HWND owner) {
    Rect r = dialog_units_to_pixels(wm.font(), frame_item);
    r.cy = sat_add(r.cy, strips_above(wm.font(), frame_flags));
    const Point origin = alignment_origin(wm, frame_item.style, parent, owner);
    const Point on_screen{sat_add(origin.x, r.x), sat_add(origin.y, r.y)};
    const Point in_parent = wm.tree().from_screen(parent, on_screen);
    return Rect{in_parent.x, in_parent.y, r.cx, r.cy};
}

}  // namespace vwm::controls
