// The compositor's configures brought back to the core: a toplevel's size
// (tiled, maximised, resized by hand), maximised and activated states and
// close, a popup's place when the output's edge moved it; each goes to the
// core as the host's change.
#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"
#include "drivers/wayland/wayland_driver.h"

namespace vwm {

void WaylandDriver::on_toplevel_configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                          wl_array* states) {
    auto* w = static_cast<Window*>(data);
    w->configure_size = Size{width, height};
    w->configure_activated = false;
    w->configure_maximized = false;
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
        if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED)
            w->configure_activated = true;
        if (state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED)
            w->configure_maximized = true;
    }
}

void WaylandDriver::on_toplevel_close(void* data, xdg_toplevel*) {
    auto* w = static_cast<Window*>(data);
    w->driver->events_.push_back(w->driver->event(InputKind::HostClose, w->hwnd));
}

void WaylandDriver::on_xdg_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* w = static_cast<Window*>(data);
    xdg_surface_ack_configure(surface, serial);
    w->driver->apply_configure(*w);
}

// The compositor's size (tiled, maximised, resized by hand) or a popup's
// place goes to the core as the host's change, under its guard.
void WaylandDriver::apply_configure(Window& w) {
    w.configured = true;
    Rect next = w.rect;
    if (w.toplevel != nullptr && w.configure_size.cx > 0 && w.configure_size.cy > 0) {
        const Size size = geometry_.to_pixels(w.configure_size);
        // Its top-left corner stays where the core has it.
        next = Rect{w.rect.x, sat_sub(w.rect.top(), size.cy), size.cx, size.cy};
    } else if (w.popup != nullptr && w.placed) {
        const Window* p = find(w.parent);
        if (p != nullptr && *w.placed != geometry_.popup_placement(p->rect, w.rect)) {
            // Moved off the output's edge. The size stays ours.
            const Rect placed = geometry_.popup_rect(p->rect, *w.placed);
            next = Rect{placed.x, sat_sub(placed.top(), w.rect.cy), w.rect.cx, w.rect.cy};
        }
    }
    if (w.toplevel != nullptr) {
        w.host_maximized = w.configure_maximized;
        // The compositor maximised it, or gave it back (or would not
        // maximise it): the core's frame follows.
        if (w.state_sync == nullptr && w.configure_maximized != w.maximized) {
            w.maximized = w.configure_maximized;
            events_.push_back(
                event(w.maximized ? InputKind::HostMaximize : InputKind::HostUnmaximize, w.hwnd));
        }
    }
    if (w.toplevel != nullptr && w.configure_activated && w.want_iconic) {
        w.want_iconic = false;
        events_.push_back(event(InputKind::HostRestore, w.hwnd));
    }
    if (next != w.rect) {
        w.rect = next;
        resize(w, surface_size(next));
        InputEvent ev = event(InputKind::HostConfigure, w.hwnd);
        ev.rect = next;
        events_.push_back(ev);
    }
    commit(w);
}

}  // namespace vwm
