// Committing what the core drew: only the damage, into a buffer the
// compositor does not hold, one commit per frame callback.
#include "drivers/wayland/protocols/viewporter-client-protocol.h"
#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"
#include "drivers/wayland/wayland_buffers.h"
#include "drivers/wayland/wayland_connection.h"
#include "drivers/wayland/wayland_driver.h"

namespace vwm {

// Hands the compositor what changed, paced by its frame callbacks and held
// back while every buffer is the compositor's.
void WaylandDriver::commit(Window& w) {
    if (!w.configured || w.frame != nullptr || w.pending.empty() || !w.fb || lost_)
        return;
    wl_buffer* buffer = w.buffers->fill(*w.fb, w.pending);
    if (buffer == nullptr)
        return;  // tried again once a buffer is released
    const Size size = w.fb->size();
    const Size logical = geometry_.to_logical(size);
    if (logical != w.viewport_size) {
        // The buffer is the window's pixels; it shows at its logical size.
        w.viewport_size = logical;
        if (w.viewport != nullptr) {
            wp_viewport_set_destination(w.viewport, logical.cx, logical.cy);
        } else {
            wl_surface_set_buffer_scale(w.surface, geometry_.scale().ceiling());
        }
        xdg_surface_set_window_geometry(w.xdg, 0, 0, logical.cx, logical.cy);
    }
    wl_surface_attach(w.surface, buffer, 0, 0);
    for (const Rect& r : w.pending.rects()) {
        if (conn_->compositor_version >= 4) {
            wl_surface_damage_buffer(w.surface, r.x, size.cy - (r.y + r.cy), r.cx, r.cy);
        } else {
            wl_surface_damage(w.surface, 0, 0, logical.cx, logical.cy);
        }
    }
    w.pending.clear();
    w.frame = wl_surface_frame(w.surface);
    static const wl_callback_listener listener = {on_frame_done};
    wl_callback_add_listener(w.frame, &listener, &w);
    wl_surface_commit(w.surface);
}

void WaylandDriver::flush_presents() {
    for (auto& [hwnd, w] : windows_) {
        if (!w->pending.empty())
            commit(*w);
    }
}

void WaylandDriver::on_frame_done(void* data, wl_callback* callback, std::uint32_t) {
    auto* w = static_cast<Window*>(data);
    wl_callback_destroy(callback);
    if (w->frame == callback)
        w->frame = nullptr;
    // Drawing that waited for this frame is committed when the batch ends.
}

}  // namespace vwm
