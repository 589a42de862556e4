#include "drivers/wayland/wayland_toplevel.h"

#include <utility>

#include "drivers/wayland/protocols/xdg-decoration-unstable-v1-client-protocol.h"
#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"
#include "drivers/wayland/wayland_connection.h"

namespace vwm {
namespace {

namespace change = top_level_change;

}  // namespace

WaylandToplevel::WaylandToplevel(WaylandSurfaceHost& host, const TopLevelState& state)
    : WaylandSurface(host, state), title_(state.title), maximized_(state.maximized) {}

WaylandToplevel::~WaylandToplevel() {
    WaylandToplevel::unmap();
}

std::unique_ptr<WaylandToplevel> WaylandToplevel::ahead_of_time(WaylandSurfaceHost& host) {
    TopLevelState none;
    auto t = std::make_unique<WaylandToplevel>(host, none);
    t->show();
    return t;
}

void WaylandToplevel::adopt(const TopLevelState& state) {
    hwnd_ = state.hwnd;
    owner_ = state.owner;
    role_ = state.role;
    rect_ = state.rect;
    decorations_ = state.decorations;
    maximized_ = state.maximized;
    title_ = state.title;
    xdg_toplevel_set_title(toplevel_, title_.c_str());
    write_parent();
    if (maximized_)
        xdg_toplevel_set_maximized(toplevel_);
    // What the compositor said already is the core's to hear.
    if (configured_ && configure_size_.cx > 0 && configure_size_.cy > 0)
        configure();
}

void WaylandToplevel::show() {
    if (xdg_ != nullptr)
        return;
    create_xdg_surface();
    toplevel_ = xdg_surface_get_toplevel(xdg_);
    // The later events come from versions we do not bind.
    static const xdg_toplevel_listener listener = {on_configure, on_close, nullptr, nullptr};
    xdg_toplevel_add_listener(toplevel_, &listener, this);
    xdg_toplevel_set_app_id(toplevel_, kAppId);
    if (hwnd_ != 0)
        xdg_toplevel_set_title(toplevel_, title_.c_str());
    write_parent();
    WaylandConnection& conn = host_.connection();
    if (conn.decorations != nullptr) {
        // We draw our own frame; the compositor may still say it draws its
        // own, and then shows only our frame's content.
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(conn.decorations, toplevel_);
        static const zxdg_toplevel_decoration_v1_listener decoration_listener = {on_decoration};
        zxdg_toplevel_decoration_v1_add_listener(decoration_, &decoration_listener, this);
        zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
    }
    if (maximized_)
        xdg_toplevel_set_maximized(toplevel_);
    wl_surface_commit(surface_);  // no buffer before the first configure
}

void WaylandToplevel::unmap() {
    if (state_sync_ != nullptr) {
        wl_callback_destroy(state_sync_);
        state_sync_ = nullptr;
    }
    host_maximized_ = false;
    was_activated_ = false;
    if (decoration_ != nullptr) {
        zxdg_toplevel_decoration_v1_destroy(decoration_);
        decoration_ = nullptr;
    }
    server_side_ = false;
    mode_settled_ = false;
    if (toplevel_ != nullptr) {
        xdg_toplevel_destroy(toplevel_);
        toplevel_ = nullptr;
    }
    WaylandSurface::unmap();
}

void WaylandToplevel::apply(const TopLevelState& state, std::uint32_t changes) {
    const bool decorations_changed = state.decorations != decorations_;
    decorations_ = state.decorations;
    if (changes & (change::Moved | change::Sized) || decorations_changed) {
        rect_ = state.rect;
        const Size host_size = window_size_for(configure_size_);
        if (host_maximized_ && configure_size_.cx > 0 && configure_size_.cy > 0 &&
            rect_.size() != host_size) {
            // A maximised toplevel has the compositor's size, exactly: the
            // core hears it again rather than a buffer of another size going out.
            host_.report(InputKind::HostConfigure, hwnd_,
                         Rect{rect_.x, sat_sub(rect_.top(), host_size.cy), host_size.cx, host_size.cy});
        } else {
            resize_pixels(pixel_size(rect_.size()));
        }
    }
    if ((changes & change::Text) && title_ != state.title) {
        title_ = state.title;
        if (toplevel_ != nullptr)
            xdg_toplevel_set_title(toplevel_, title_.c_str());
    }
    if (changes & change::Owner) {
        role_ = state.role;
        owner_ = state.owner;
        write_parent();
    }
    // Only a change of the core's own: one the compositor made is known already.
    if ((changes & change::State) && state.maximized != maximized_) {
        if (toplevel_ != nullptr) {
            ask_maximized(state.maximized);
        } else {
            maximized_ = state.maximized;  // asked for when it is shown
        }
    }
    if (changes & (change::Shown | change::Hidden)) {
        if (state.visible) {
            want_iconic_ = false;
            shown_ = true;
            // Its first frame goes once the core has drawn it (present).
            if (ensure_pixels())
                show();
        } else if (state.minimized && toplevel_ != nullptr) {
            // The compositor keeps it; it says nothing when it comes back,
            // so the focus returning is taken as the restore.
            if (!want_iconic_)
                xdg_toplevel_set_minimized(toplevel_);
            want_iconic_ = true;
        } else if (shown_) {
            shown_ = false;
            unmap();
        }
    }
}

void WaylandToplevel::write_parent() {
    if (toplevel_ == nullptr)
        return;
    const auto* owner =
        role_ == TopLevelRole::Dialog ? dynamic_cast<WaylandToplevel*>(host_.surface_of(owner_)) : nullptr;
    xdg_toplevel_set_parent(toplevel_, owner != nullptr ? owner->toplevel_ : nullptr);
}

void WaylandToplevel::ask_maximized(bool maximized) {
    maximized_ = maximized;
    if (maximized) {
        xdg_toplevel_set_maximized(toplevel_);
    } else {
        xdg_toplevel_unset_maximized(toplevel_);
    }
    // Configures already on their way say nothing of this request.
    if (state_sync_ != nullptr)
        wl_callback_destroy(state_sync_);
    state_sync_ = wl_display_sync(host_.connection().display());
    static const wl_callback_listener listener = {on_state_sync};
    wl_callback_add_listener(state_sync_, &listener, this);
}

void WaylandToplevel::on_state_sync(void* data, wl_callback* callback, std::uint32_t) {
    auto* t = static_cast<WaylandToplevel*>(data);
    wl_callback_destroy(callback);
    if (t->state_sync_ == callback)
        t->state_sync_ = nullptr;
}

void WaylandToplevel::on_configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                   wl_array* states) {
    auto* t = static_cast<WaylandToplevel*>(data);
    t->configure_size_ = Size{width, height};
    t->configure_activated_ = false;
    t->configure_maximized_ = false;
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
        if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED)
            t->configure_activated_ = true;
        if (state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED)
            t->configure_maximized_ = true;
    }
}

void WaylandToplevel::on_close(void* data, xdg_toplevel*) {
    auto* t = static_cast<WaylandToplevel*>(data);
    if (t->hwnd_ != 0)
        t->host_.report(InputKind::HostClose, t->hwnd_);
}

void WaylandToplevel::on_decoration(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
    auto* t = static_cast<WaylandToplevel*>(data);
    // Without a viewport the surface cannot show a part of its buffer: our
    // own frame stays beside the compositor's.
    const bool server_side =
        mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE && t->host_.connection().viewporter != nullptr;
    t->mode_changed_ = t->mode_changed_ || server_side != t->server_side_;
    t->server_side_ = server_side;
    // Applied with the configure that follows.
}

// The compositor's size (tiled, maximised, resized by hand), states and
// decoration mode go to the core as the host's change.
void WaylandToplevel::configure() {
    if (hwnd_ == 0)
        return;  // made ahead of time: adopt() applies it
    const bool maximized_now = configure_maximized_;
    host_maximized_ = maximized_now;
    // The compositor maximised it, or gave it back (or would not maximise
    // it): the core's frame follows.
    if (state_sync_ == nullptr && maximized_now != maximized_) {
        maximized_ = maximized_now;
        host_.report(maximized_ ? InputKind::HostMaximize : InputKind::HostUnmaximize, hwnd_);
    }
    if (configure_activated_ && want_iconic_) {
        want_iconic_ = false;
        host_.report(InputKind::HostRestore, hwnd_);
    }
    was_activated_ = configure_activated_;
    const bool was_decorated = host_decorated();
    if (!mode_settled_ && ((configure_size_.cx > 0 && configure_size_.cy > 0) || committed_size().cx > 0))
        mode_settled_ = true;
    const bool mode_changed = std::exchange(mode_changed_, false) && host_decorated() != was_decorated;
    Size size = rect_.size();
    // The compositor's size is the part it shows: with its own decorations,
    // the frame's content; a new mode without a size keeps the window's.
    if (configure_size_.cx > 0 && configure_size_.cy > 0) {
        size = window_size_for(configure_size_);
    } else if (mode_changed && shown_) {
        size = representable(size);
    }
    // Its top-left corner stays where the core has it.
    if (size != rect_.size() && shown_) {
        const Rect next{rect_.x, sat_sub(rect_.top(), size.cy), size.cx, size.cy};
        rect_ = next;
        resize_pixels(size);
        host_.report(InputKind::HostConfigure, hwnd_, next);
    }
    // The first frame goes at once; a change of state with the frame the
    // core draws for it (the driver commits it alone before it waits).
    commit();
}

}  // namespace vwm
