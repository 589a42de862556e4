// Popups: placed against the window they open from where the core drew
// them, grabbed with the input that opened them, and ended by the
// compositor as a click outside.
#include <algorithm>

#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"
#include "drivers/wayland/wayland_connection.h"
#include "drivers/wayland/wayland_driver.h"

namespace vwm {

void WaylandDriver::show_popup(Window& w) {
    // Each popup is the child of the one shown before it (a submenu of its
    // menu); the first, of the window that owns it.
    HWND parent = !popups_.empty() ? popups_.back() : w.owner;
    const Window* p = find(parent);
    if (p == nullptr || p->xdg == nullptr) {
        p = find(active_);
        if (p == nullptr || p->xdg == nullptr) {
            p = nullptr;
            for (const auto& [hwnd, o] : windows_) {
                if (o->toplevel != nullptr && o->configured)
                    p = o.get();
            }
        }
    }
    if (p == nullptr) {
        // Nothing to place it against: a popup cannot be shown alone.
        xdg_surface_destroy(w.xdg);
        w.xdg = nullptr;
        return;
    }
    w.parent = p->hwnd;
    const PopupPlacement at = geometry_.popup_placement(p->rect, w.rect);
    xdg_positioner* positioner = xdg_wm_base_create_positioner(conn_->wm_base);
    xdg_positioner_set_size(positioner, at.width, at.height);
    xdg_positioner_set_anchor_rect(positioner, at.x, at.y, 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    // Where the core put it, unless the output's edge is in the way.
    xdg_positioner_set_constraint_adjustment(positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    w.popup = xdg_surface_get_popup(w.xdg, p->xdg, positioner);
    xdg_positioner_destroy(positioner);
    static const xdg_popup_listener listener = {on_popup_configure, on_popup_done, nullptr};
    xdg_popup_add_listener(w.popup, &listener, &w);
    // Clicks outside our popups end them: the compositor says so (popup_done).
    if (conn_->seat != nullptr && input_serial_ != 0)
        xdg_popup_grab(w.popup, conn_->seat, input_serial_);
    popups_.push_back(w.hwnd);
}

void WaylandDriver::on_popup_configure(void* data, xdg_popup*, std::int32_t x, std::int32_t y,
                                       std::int32_t width, std::int32_t height) {
    auto* w = static_cast<Window*>(data);
    if (width > 0 && height > 0)
        w->placed = PopupPlacement{x, y, width, height};
}

void WaylandDriver::on_popup_done(void* data, xdg_popup*) {
    auto* w = static_cast<Window*>(data);
    w->driver->popup_done(*w);
}

void WaylandDriver::popup_done(Window& w) {
    // The compositor ended the grab (a click outside, another client's
    // window): for the core that is a click outside every window of ours.
    unmap(w);
    if (popup_dismissed_)
        return;
    popup_dismissed_ = true;
    std::int32_t left = 0;
    for (const auto& [hwnd, o] : windows_)
        left = std::min(left, o->rect.x);
    InputEvent down = event(InputKind::ButtonDown, w.hwnd);
    down.pos = Point{left - 64, -64};
    InputEvent up = down;
    up.kind = InputKind::ButtonUp;
    events_.push_back(down);
    events_.push_back(up);
}

}  // namespace vwm
