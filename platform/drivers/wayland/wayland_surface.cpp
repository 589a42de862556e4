/*
 * Carries one window's drawn pixels to the compositor and tracks what the compositor answers.
 * present() gathers damage in pending_, and commit() attaches a buffer from the pool, but only
 * after a configure and with no frame callback outstanding; until then the damage adds up. A
 * configure is acked at once and marked as owing a commit. The core's y rises from the bottom
 * while buffer rows run from the top, so shown_part() and commit() convert between the two.
 */
#include "drivers/wayland/wayland_surface.h"

#include <algorithm>

#include "drivers/wayland/protocols/fractional-scale-v1-client-protocol.h"
#include "drivers/wayland/protocols/viewporter-client-protocol.h"
#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"
#include "drivers/wayland/wayland_connection.h"

namespace vwm {

WaylandSurface::WaylandSurface(WaylandSurfaceHost& host, const TopLevelState& state)
    : host_(host),
      hwnd_(state.hwnd),
      owner_(state.owner),
      role_(state.role),
      rect_(state.rect),
      decorations_(state.decorations) {}

WaylandSurface::~WaylandSurface() {
    // The role's objects are the subclass's, gone by now.
    if (frame_ != nullptr)
        wl_callback_destroy(frame_);
    pool_.reset();
    if (fractional_ != nullptr)
        wp_fractional_scale_v1_destroy(fractional_);
    if (viewport_ != nullptr)
        wp_viewport_destroy(viewport_);
    if (surface_ != nullptr)
        wl_surface_destroy(surface_);
}

// y is the lower edge, so the bottom inset moves it up. A window at 100,50 of 800x600, with insets
// of 4 and a top of 24, gives 104,54 of 792x572.
Rect WaylandSurface::visible_rect() const {
    if (!host_decorated())
        return rect_;
    const FrameInsets& d = decorations_;
    return Rect{rect_.x + d.left, rect_.y + d.bottom, std::max(1, rect_.cx - d.left - d.right),
                std::max(1, rect_.cy - d.top - d.bottom)};
}

bool WaylandSurface::create_xdg_surface() {
    WaylandConnection& conn = host_.connection();
    if (surface_ == nullptr) {
        surface_ = wl_compositor_create_surface(conn.compositor);
        wl_surface_set_user_data(surface_, this);
        static const wl_surface_listener surface_listener = {on_enter, on_leave};
        wl_surface_add_listener(surface_, &surface_listener, this);
        if (conn.viewporter != nullptr)
            viewport_ = wp_viewporter_get_viewport(conn.viewporter, surface_);
        // A fractional scale needs the viewport's destination size, since a buffer scale is a
        // whole number.
        if (conn.fractional_scale != nullptr && viewport_ != nullptr) {
            fractional_ =
                wp_fractional_scale_manager_v1_get_fractional_scale(conn.fractional_scale, surface_);
            static const wp_fractional_scale_v1_listener listener = {on_preferred_scale};
            wp_fractional_scale_v1_add_listener(fractional_, &listener, this);
        }
    }
    // A new xdg_surface must be configured before it may get a buffer, and the zeroed sizes make
    // update_viewport() send it the window geometry again. The wl_surface itself is kept from one
    // showing to the next.
    configured_ = false;
    ack_uncommitted_ = false;
    viewport_size_ = Size{};
    viewport_source_ = Rect{};
    xdg_ = xdg_wm_base_get_xdg_surface(conn.wm_base, surface_);
    static const xdg_surface_listener listener = {on_xdg_configure};
    xdg_surface_add_listener(xdg_, &listener, this);
    return true;
}

// The pool is made once. If its first resize failed, later calls return false until
// resize_pixels() gets the memory.
bool WaylandSurface::ensure_pixels() {
    if (pool_)
        return pool_->framebuffer() != nullptr;
    pool_ = std::make_unique<WaylandShmPool>(host_.connection().shm);
    if (!pool_->resize(pixel_size(rect_.size())))
        return false;  // no memory for its pixels: the window stays unshown
    pending_ = gfx::Region(pool_->framebuffer()->bounds());
    return true;
}

void WaylandSurface::resize_pixels(Size size) {
    if (!pool_ || pool_->size() == size || !pool_->resize(size))
        return;  // not shown yet, or no memory: the old size stays, the drawing clipped to it
    // A new size is shown whole: the compositor's copy is of the old one.
    pending_ = gfx::Region(pool_->framebuffer()->bounds());
}

// The subclass destroys its role object first, as xdg-shell demands before the xdg_surface goes.
// The frame callback goes too, or commit() would still be waiting for it when the window is shown
// again.
void WaylandSurface::unmap() {
    if (frame_ != nullptr) {
        wl_callback_destroy(frame_);
        frame_ = nullptr;
    }
    if (xdg_ != nullptr) {
        xdg_surface_destroy(xdg_);
        xdg_ = nullptr;
        wl_surface_attach(surface_, nullptr, 0, 0);
        wl_surface_commit(surface_);
    }
    configured_ = false;
    ack_uncommitted_ = false;
    if (framebuffer() != nullptr)
        pending_ = gfx::Region(framebuffer()->bounds());  // shown again, it shows everything
}

void WaylandSurface::prepare_to_draw(const gfx::Region& area) {
    if (pool_)
        pool_->prepare(area);
}

void WaylandSurface::present(const gfx::Region& damage) {
    gfx::Framebuffer* fb = framebuffer();
    if (fb == nullptr)
        return;
    // Damage that earlier calls could not commit is still in here; the clip keeps out what lies
    // beyond the framebuffer.
    pending_.unite(damage);
    pending_.intersect(fb->bounds());
    commit();
}

Size WaylandSurface::pixel_size(Size window) {
    return Size{std::clamp(window.cx, 1, gfx::Framebuffer::kMaxSide),
                std::clamp(window.cy, 1, gfx::Framebuffer::kMaxSide)};
}

Size WaylandSurface::representable(Size pixels) const {
    const WaylandGeometry& g = host_.geometry();
    const FrameInsets d = host_decorated() ? decorations_ : FrameInsets{};
    // The scale applies to the shown part alone, so the insets come off before rounding and go
    // back on after: with 8 across and 28 down, 800x600 is rounded as 792x572.
    const Size inner{std::max(1, pixels.cx - d.left - d.right), std::max(1, pixels.cy - d.top - d.bottom)};
    const Size shown = g.representable(inner);
    return Size{std::min(shown.cx + d.left + d.right, gfx::Framebuffer::kMaxSide),
                std::min(shown.cy + d.top + d.bottom, gfx::Framebuffer::kMaxSide)};
}

Size WaylandSurface::logical_size() const {
    const Rect v = visible_rect();
    return host_.geometry().to_logical(Size{v.cx, v.cy});
}

Size WaylandSurface::window_size_for(Size logical) const {
    const Size pixels = host_.geometry().to_pixels(logical);
    const FrameInsets d = host_decorated() ? decorations_ : FrameInsets{};
    return Size{std::clamp(pixels.cx + d.left + d.right, 1, gfx::Framebuffer::kMaxSide),
                std::clamp(pixels.cy + d.top + d.bottom, 1, gfx::Framebuffer::kMaxSide)};
}

Rect WaylandSurface::shown_part() const {
    // The part of the pixels the compositor shows, in rows from the top.
    const Rect v = visible_rect();
    // With the window's top edge at 650 and the visible one at 626, the part starts 24 rows down.
    return Rect{v.x - rect_.x, rect_.top() - v.top(), v.cx, v.cy};
}

bool WaylandSurface::update_viewport() {
    const Rect shown = shown_part();
    const Size logical = host_.geometry().to_logical(Size{shown.cx, shown.cy});
    // rescaled() and create_xdg_surface() zero viewport_size_ so that this comparison fails and
    // everything is sent again.
    if (logical == viewport_size_ && shown == viewport_source_)
        return false;
    // The buffer is the shown part of the window's pixels; it appears at its logical size.
    viewport_size_ = logical;
    viewport_source_ = shown;
    if (viewport_ != nullptr) {
        wp_viewport_set_destination(viewport_, logical.cx, logical.cy);
    } else {
        wl_surface_set_buffer_scale(surface_, host_.geometry().scale().ceiling());
    }
    xdg_surface_set_window_geometry(xdg_, 0, 0, logical.cx, logical.cy);
    return true;
}

void WaylandSurface::commit(bool alone) {
    gfx::Framebuffer* fb = framebuffer();
    if (!configured_ || xdg_ == nullptr || fb == nullptr || host_.connection().broken())
        return;
    // Another part shown (the compositor took over the decorations, or gave
    // them back) is another buffer over the same pixels.
    if (viewport_size_.cx > 0 && shown_part() != viewport_source_)
        pending_ = gfx::Region(fb->bounds());
    if (pending_.empty() || frame_ != nullptr) {
        // Nothing new to show, or the last frame still on its way: what
        // only changes the surface's state (a configure acked, the part
        // shown) waits for the frame that shows it, and goes alone when
        // the core drew nothing for it.
        if (alone && pending_.empty() && (update_viewport() || ack_uncommitted_)) {
            // update_viewport() was tested before the ack flag, so its requests, which take effect
            // only on a commit, go out with this one.
            ack_uncommitted_ = false;
            wl_surface_commit(surface_);
        }
        return;
    }
    const Rect shown = shown_part();
    wl_buffer* buffer = pool_->attach(pending_, shown);
    update_viewport();
    const Size size = fb->size();
    wl_surface_attach(surface_, buffer, 0, 0);
    for (const Rect& r : pending_.rects()) {
        if (host_.connection().compositor_version >= 4) {
            // Rows are flipped and shifted to the part's origin: in 600 rows with the part at
            // 4,24, a rect at 10,100 of 50x20 lands at x 6, y 600 - 120 - 24 = 456.
            wl_surface_damage_buffer(surface_, r.x - shown.x, size.cy - (r.y + r.cy) - shown.y, r.cx, r.cy);
        } else {
            // Damage in buffer coordinates came with version 4; before it the whole surface is
            // damaged in logical units.
            wl_surface_damage(surface_, 0, 0, viewport_size_.cx, viewport_size_.cy);
        }
    }
    pending_.clear();
    ack_uncommitted_ = false;
    // Asked for before the commit, because the callback belongs to the commit that follows it.
    frame_ = wl_surface_frame(surface_);
    static const wl_callback_listener listener = {on_frame_done};
    wl_callback_add_listener(frame_, &listener, this);
    wl_surface_commit(surface_);
}

// Clearing frame_ is what lets commit() attach again, with all the damage gathered meanwhile.
void WaylandSurface::on_frame_done(void* data, wl_callback* callback, std::uint32_t) {
    auto* s = static_cast<WaylandSurface*>(data);
    wl_callback_destroy(callback);
    if (s->frame_ == callback)
        s->frame_ = nullptr;
    // Drawing that waited for this frame is committed when the batch ends.
}

void WaylandSurface::on_xdg_configure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* s = static_cast<WaylandSurface*>(data);
    xdg_surface_ack_configure(surface, serial);
    // Set before configure(), because a toplevel's configure() calls commit(), which does nothing
    // while this is false.
    s->configured_ = true;
    // Committed with the frame that shows what it changed, or alone.
    s->ack_uncommitted_ = true;
    s->configure();
}

std::optional<WaylandScale> WaylandSurface::preferred_scale() const {
    if (fractional_scale_)
        return fractional_scale_;
    const WaylandConnection& conn = host_.connection();
    std::optional<WaylandScale> best;
    for (wl_output* o : outputs_) {
        const WaylandOutput* out = conn.output_of(o);
        if (out == nullptr)
            continue;
        const WaylandScale s = out->state.scale(conn.viewporter != nullptr);
        // Compared in 120ths, so in whole numbers: across outputs at 120 and 180 the window takes
        // 180, a scale of 1.5.
        if (!best || s.in_120ths() > best->in_120ths())
            best = s;
    }
    return best;
}

void WaylandSurface::on_enter(void* data, wl_surface*, wl_output* output) {
    auto* s = static_cast<WaylandSurface*>(data);
    // insert() tells whether the output is new, so a repeated enter does not bother the host.
    if (s->outputs_.insert(output).second)
        s->host_.scale_changed(*s);
}

void WaylandSurface::on_leave(void* data, wl_surface*, wl_output* output) {
    auto* s = static_cast<WaylandSurface*>(data);
    if (s->outputs_.erase(output) != 0)
        s->host_.scale_changed(*s);
}

void WaylandSurface::on_preferred_scale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
    auto* s = static_cast<WaylandSurface*>(data);
    // The event counts in 120ths. The cap comes before the cast to a signed number, so a huge
    // value is cut rather than turned negative.
    const WaylandScale next{static_cast<std::int32_t>(std::min<std::uint32_t>(scale, WaylandScale::kMax))};
    // An unset optional equals no scale, so the first event goes through to the host.
    if (s->fractional_scale_ == next)
        return;
    s->fractional_scale_ = next;
    s->host_.scale_changed(*s);
}

}  // namespace vwm
