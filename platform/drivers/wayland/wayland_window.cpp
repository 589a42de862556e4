// What the core tells of its top-level windows, carried out on surfaces:
// toplevels for frames and dialogs (popups are in wayland_popup.cpp), made,
// shown, resized and taken down. What is asked of a toplevel afterwards is
// in wayland_toplevel_requests.cpp, the compositor's configures in
// wayland_configure.cpp.
#include <algorithm>
#include <cstring>

#include "drivers/wayland/protocols/fractional-scale-v1-client-protocol.h"
#include "drivers/wayland/protocols/viewporter-client-protocol.h"
#include "drivers/wayland/protocols/xdg-decoration-unstable-v1-client-protocol.h"
#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"
#include "drivers/wayland/wayland_buffers.h"
#include "drivers/wayland/wayland_connection.h"
#include "drivers/wayland/wayland_driver.h"
#include "drivers/wayland/wayland_keyboard.h"

namespace vwm {
namespace {

namespace change = top_level_change;

void preferred_scale(void*, wp_fractional_scale_v1*, std::uint32_t) {
    // The screen's scale is read once, from the output, when we start: text
    // is made for it then. Surfaces keep it; the viewport fits them.
}
const wp_fractional_scale_v1_listener kFractionalListener = {preferred_scale};

}  // namespace

Size WaylandDriver::surface_size(const Rect& r) {
    return Size{std::clamp(r.cx, 1, gfx::Framebuffer::kMaxSide),
                std::clamp(r.cy, 1, gfx::Framebuffer::kMaxSide)};
}

void WaylandDriver::top_level_changed(const TopLevelState& state, std::uint32_t changes) {
    if (lost_)
        return;
    if (changes & change::Destroyed) {
        destroy_window(state.hwnd);
        wl_display_flush(conn_->display());
        return;
    }
    Window* w = find(state.hwnd);
    if (w == nullptr) {
        w = create_window(state);
        changes |= change::Shown | change::Hidden;  // settle its visibility below
    }
    if (changes & (change::Moved | change::Sized)) {
        const bool moved = state.rect.origin() != w->rect.origin();
        w->rect = state.rect;
        const Size host_size = geometry_.to_pixels(w->configure_size);
        if (w->host_maximized && w->configure_size.cx > 0 && w->configure_size.cy > 0 &&
            surface_size(state.rect) != host_size) {
            // A maximised toplevel has the compositor's size, exactly: the
            // core hears it again rather than a buffer of another size going out.
            InputEvent ev = event(InputKind::HostConfigure, w->hwnd);
            ev.rect = Rect{state.rect.x, sat_sub(state.rect.top(), host_size.cy), host_size.cx, host_size.cy};
            events_.push_back(ev);
        } else {
            resize(*w, surface_size(state.rect));
        }
        // A popup's place is its positioner's: it goes up again there.
        if (moved && w->popup != nullptr && state.visible) {
            unmap(*w);
            show(*w);
        }
    }
    if ((changes & change::Text) && w->title != state.title) {
        w->title = state.title;
        if (w->toplevel != nullptr)
            xdg_toplevel_set_title(w->toplevel, w->title.c_str());
    }
    if (changes & change::Owner) {
        if (w->role != TopLevelRole::Popup && state.role != TopLevelRole::Popup)
            w->role = state.role;
        w->owner = state.owner;
        write_parent(*w);
    }
    // Only a change of the core's own: one the compositor made is known already.
    if ((changes & change::State) && state.maximized != w->maximized) {
        if (w->toplevel != nullptr) {
            ask_maximized(*w, state.maximized);
        } else {
            w->maximized = state.maximized;  // asked for when it is shown
        }
    }
    if (changes & (change::Shown | change::Hidden)) {
        if (state.visible) {
            w->want_iconic = false;
            show(*w);
        } else if (state.minimized && w->toplevel != nullptr) {
            // The compositor keeps it; it says nothing when it comes back,
            // so the focus returning is taken as the restore.
            if (!w->want_iconic)
                xdg_toplevel_set_minimized(w->toplevel);
            w->want_iconic = true;
        } else {
            hide(*w);
        }
    }
    if ((changes & change::Activated) && w->role != TopLevelRole::Popup) {
        if (state.active) {
            const bool had = active_ == state.hwnd;
            active_ = state.hwnd;
            if (!had && keyboard_window_ != state.hwnd)
                ask_activation(*w);
        } else if (active_ == state.hwnd) {
            active_ = 0;
        }
    }
    wl_display_flush(conn_->display());
}

WaylandDriver::Window* WaylandDriver::create_window(const TopLevelState& state) {
    auto w = std::make_unique<Window>();
    w->driver = this;
    w->hwnd = state.hwnd;
    w->owner = state.owner;
    w->role = state.role;
    w->rect = state.rect;
    w->title = state.title;
    w->maximized = state.maximized;
    Window* out = w.get();
    windows_[state.hwnd] = std::move(w);
    return out;
}

void WaylandDriver::destroy_window(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr)
        return;
    unmap(*w);
    if (w->fractional != nullptr)
        wp_fractional_scale_v1_destroy(w->fractional);
    if (w->viewport != nullptr)
        wp_viewport_destroy(w->viewport);
    if (w->surface != nullptr)
        wl_surface_destroy(w->surface);
    if (pointer_window_ == hwnd)
        pointer_window_ = 0;
    if (keyboard_window_ == hwnd) {
        keyboard_window_ = 0;
        keyboard_->stop_repeat();
    }
    if (active_ == hwnd)
        active_ = 0;
    for (auto& [other, o] : windows_) {
        if (o->parent == hwnd)
            o->parent = 0;
    }
    windows_.erase(hwnd);
}

void WaylandDriver::resize(Window& w, Size size) {
    if (!w.fb || w.fb->size() == size)
        return;  // a window not shown yet gets its pixels when it is
    std::unique_ptr<gfx::Framebuffer> next;
    try {
        next = std::make_unique<gfx::Framebuffer>(size);
    } catch (const std::bad_alloc&) {
        return;  // the old size stays: the core's drawing is clipped to it
    }
    // What was drawn stays by the lower-left corner, as the X driver keeps it.
    const gfx::Framebuffer& from = *w.fb;
    const std::int32_t cols = std::min(from.width(), next->width());
    const std::int32_t rows = std::min(from.height(), next->height());
    for (std::int32_t y = 0; y < rows; ++y)
        std::memcpy(next->mutable_row(next->flip_y(y)), from.row(from.flip_y(y)),
                    static_cast<std::size_t>(cols) * sizeof(std::uint32_t));
    next->take_damage();
    w.fb = std::move(next);
    w.buffers->clear();
    w.pending = gfx::Region(w.fb->bounds());
}

void WaylandDriver::show(Window& w) {
    if (w.xdg != nullptr)
        return;
    if (!w.fb) {
        try {
            w.fb = std::make_unique<gfx::Framebuffer>(surface_size(w.rect));
        } catch (const std::bad_alloc&) {
            return;  // no memory for its pixels: the window stays unshown
        }
        w.buffers = std::make_unique<WaylandBuffers>(conn_->shm);
        w.pending = gfx::Region(w.fb->bounds());
    }
    if (w.surface == nullptr) {
        w.surface = wl_compositor_create_surface(conn_->compositor);
        wl_surface_set_user_data(w.surface, &w);
        if (conn_->viewporter != nullptr)
            w.viewport = wp_viewporter_get_viewport(conn_->viewporter, w.surface);
        if (conn_->fractional_scale != nullptr && conn_->viewporter != nullptr) {
            w.fractional =
                wp_fractional_scale_manager_v1_get_fractional_scale(conn_->fractional_scale, w.surface);
            wp_fractional_scale_v1_add_listener(w.fractional, &kFractionalListener, &w);
        }
    }
    w.shown = true;
    w.configured = false;
    w.viewport_size = Size{};
    w.xdg = xdg_wm_base_get_xdg_surface(conn_->wm_base, w.surface);
    static const xdg_surface_listener listener = {on_xdg_configure};
    xdg_surface_add_listener(w.xdg, &listener, &w);
    if (w.role == TopLevelRole::Popup) {
        show_popup(w);
    } else {
        show_toplevel(w);
    }
    if (w.xdg != nullptr)
        wl_surface_commit(w.surface);  // no buffer before the first configure
}

void WaylandDriver::show_toplevel(Window& w) {
    w.toplevel = xdg_surface_get_toplevel(w.xdg);
    // The later events come from versions we do not bind.
    static const xdg_toplevel_listener listener = {on_toplevel_configure, on_toplevel_close, nullptr,
                                                   nullptr};
    xdg_toplevel_add_listener(w.toplevel, &listener, &w);
    xdg_toplevel_set_app_id(w.toplevel, kAppId);
    xdg_toplevel_set_title(w.toplevel, w.title.c_str());
    write_parent(w);
    if (conn_->decorations != nullptr) {
        // Our frame is drawn by us; the compositor is asked to add none.
        w.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(conn_->decorations, w.toplevel);
        zxdg_toplevel_decoration_v1_set_mode(w.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
    }
    if (w.maximized)
        xdg_toplevel_set_maximized(w.toplevel);
}

void WaylandDriver::hide(Window& w) {
    w.shown = false;
    unmap(w);
}

void WaylandDriver::unmap(Window& w) {
    // Popups above it go first: a parent may not go before its children.
    if (w.popup != nullptr) {
        while (!popups_.empty() && popups_.back() != w.hwnd) {
            Window* above = find(popups_.back());
            popups_.pop_back();
            if (above != nullptr)
                unmap(*above);
        }
        if (!popups_.empty())
            popups_.pop_back();
    }
    for (auto& [hwnd, o] : windows_) {
        if (o->popup != nullptr && o->parent == w.hwnd && o.get() != &w)
            unmap(*o);
    }
    if (w.frame != nullptr) {
        wl_callback_destroy(w.frame);
        w.frame = nullptr;
    }
    if (w.state_sync != nullptr) {
        wl_callback_destroy(w.state_sync);
        w.state_sync = nullptr;
    }
    w.host_maximized = false;
    if (w.decoration != nullptr) {
        zxdg_toplevel_decoration_v1_destroy(w.decoration);
        w.decoration = nullptr;
    }
    if (w.popup != nullptr) {
        xdg_popup_destroy(w.popup);
        w.popup = nullptr;
    }
    if (w.toplevel != nullptr) {
        xdg_toplevel_destroy(w.toplevel);
        w.toplevel = nullptr;
    }
    if (w.xdg != nullptr) {
        xdg_surface_destroy(w.xdg);
        w.xdg = nullptr;
        wl_surface_attach(w.surface, nullptr, 0, 0);
        wl_surface_commit(w.surface);
    }
    w.configured = false;
    w.placed.reset();
    if (w.fb)
        w.pending = gfx::Region(w.fb->bounds());  // shown again, it shows everything
    if (w.buffers)
        w.buffers->clear();
}

}  // namespace vwm
