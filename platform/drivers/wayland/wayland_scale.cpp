// The scale the platform draws at, and its screen. Text is made for one
// resolution, so every surface draws at one scale: the main window's (the
// first frame shown), which the compositor gives through fractional-scale's
// preferred scale where it offers one, else through the outputs the surface
// is on; before it is on any, the first output's. The screen is the first
// output's layout at that scale, in pixels. When either changes the core
// hears HostDpi (or HostScreen) and makes text and windows anew.
#include "drivers/wayland/wayland_connection.h"
#include "drivers/wayland/wayland_cursor.h"
#include "drivers/wayland/wayland_driver.h"
#include "drivers/wayland/wayland_toplevel.h"

namespace vwm {

WaylandGeometry WaylandDriver::wanted_geometry() const {
    const WaylandOutput* primary = conn_->primary();
    if (primary == nullptr || primary->state.mode.cx <= 0)
        return WaylandGeometry(Size{1024, 768}, WaylandScale{});
    const bool viewporter = conn_->viewporter != nullptr;
    std::optional<WaylandScale> scale;
    if (const WaylandSurface* main = find(main_))
        scale = main->preferred_scale();
    else if (ahead_)
        scale = ahead_->preferred_scale();
    WaylandScale used = scale.value_or(primary->state.scale(viewporter));
    // Without a viewport a buffer shows only at a whole scale.
    if (!viewporter)
        used = WaylandScale{used.ceiling() * WaylandScale::kUnit};
    const Size layout = primary->state.layout_size();
    return WaylandGeometry(Size{used.to_pixels(layout.cx), used.to_pixels(layout.cy)}, used);
}

void WaylandDriver::scale_changed(WaylandSurface& surface) {
    if (surface.hwnd() == main_ || (main_ == 0 && &surface == ahead_.get()))
        follow_scale();
}

void WaylandDriver::follow_scale() {
    const WaylandGeometry next = wanted_geometry();
    if (next.scale() == geometry_.scale() && next.screen() == geometry_.screen())
        return;
    const bool rescaled = next.scale() != geometry_.scale();
    geometry_ = next;
    if (!rescaled) {
        report(InputKind::HostScreen, 0, std::nullopt);
        return;
    }
    for (auto& [hwnd, w] : windows_)
        w->rescaled();
    // The pointer's pictures are made for the new scale too.
    cursor_ = std::make_unique<WaylandCursor>(conn_->compositor, conn_->shm, geometry_.scale().ceiling());
    if (pointer_window_ != 0)
        cursor_->show(pointer_, enter_serial_, cursor_shape_);
    report(InputKind::HostDpi, 0, std::nullopt);
}

}  // namespace vwm
