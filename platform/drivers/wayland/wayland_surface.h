// One top-level window of the core as a surface of the compositor: the
// state of that surface and what it answers for (its pixels and commits,
// the configures it acks, the outputs it is on and the scale it is asked
// for, and the part of the frame it shows when the compositor decorates
// it). Toplevels (frames, dialogs) and popups (pull-downs) are the two
// kinds (wayland_toplevel.h, wayland_popup.h); the driver holds one of
// either per top-level and the globals, the seat and the wait they share.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "display/display_driver.h"
#include "display/input_event.h"
#include "drivers/wayland/pure/wayland_geometry.h"
#include "drivers/wayland/wayland_shm_pool.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"

struct xdg_surface;
struct wp_viewport;
struct wp_fractional_scale_v1;

namespace vwm {

class WaylandConnection;
class WaylandSurface;
class WaylandPopup;

// What a surface needs of the display it belongs to.
class WaylandSurfaceHost {
  public:
    virtual WaylandConnection& connection() = 0;
    // The platform's screen and scale: every surface draws at it.
    virtual const WaylandGeometry& geometry() const = 0;
    // A change of the compositor's for the core, stamped with the time.
    virtual void report(InputKind kind, HWND hwnd, std::optional<Rect> rect = std::nullopt) = 0;
    virtual WaylandSurface* surface_of(HWND hwnd) = 0;
    // The outputs a surface is on, or the scale the compositor prefers for
    // it, changed.
    virtual void scale_changed(WaylandSurface& surface) = 0;
    // The compositor ended a popup (a click outside).
    virtual void popup_dismissed(WaylandPopup& popup) = 0;
    // The serial of the last press of a button or key, 0 before one.
    virtual std::uint32_t input_serial() const = 0;

  protected:
    ~WaylandSurfaceHost() = default;
};

class WaylandSurface {
  public:
    WaylandSurface(WaylandSurfaceHost& host, const TopLevelState& state);
    virtual ~WaylandSurface();
    WaylandSurface(const WaylandSurface&) = delete;
    WaylandSurface& operator=(const WaylandSurface&) = delete;

    HWND hwnd() const { return hwnd_; }
    HWND owner() const { return owner_; }
    TopLevelRole role() const { return role_; }
    // Where the core has the window, platform coordinates.
    const Rect& rect() const { return rect_; }
    // The part of it the compositor shows: the whole window, or without
    // its border and title strip while the compositor decorates it.
    Rect visible_rect() const;
    wl_surface* surface() const { return surface_; }
    xdg_surface* xdg() const { return xdg_; }
    bool mapped() const { return xdg_ != nullptr; }
    bool configured() const { return configured_; }
    // The core shows it (it may still wait for its first configure).
    bool shown() const { return shown_; }

    // What the core told of it.
    virtual void apply(const TopLevelState& state, std::uint32_t changes) = 0;
    // Takes it off the screen; shown again it shows everything.
    virtual void unmap();

    // Its pixels (null before it is first shown), drawn into directly.
    gfx::Framebuffer* framebuffer() { return pool_ ? pool_->framebuffer() : nullptr; }
    void prepare_to_draw(const gfx::Region& area);
    void present(const gfx::Region& damage);
    // Hands the compositor what was drawn, one commit per frame callback.
    // A configure acked since the last commit goes with the frame that shows
    // it; `alone`: with nothing drawn for it, it is committed by itself.
    void commit(bool alone = false);
    bool owes_commit() const { return !pending_.empty() || ack_uncommitted_; }
    std::size_t buffer_count() const { return pool_ ? pool_->count() : 0; }
    Size buffer_size() const { return pool_ ? pool_->size() : Size{}; }

    // The size nearest `pixels` a buffer may have at the platform's scale: a
    // whole number of logical units for the part shown (the core sizes
    // its top-levels so), so that none is drawn and then thrown away for
    // the compositor's size.
    Size representable(Size pixels) const;

    // The scale the compositor prefers for it: its preferred fractional
    // scale, else the largest of the outputs it is on; nullopt before it
    // is on any.
    std::optional<WaylandScale> preferred_scale() const;
    // The platform's scale changed: the next commit shows the buffer at its
    // logical size for it.
    void rescaled() { viewport_size_ = Size{}; }

  protected:
    // Makes the wl_surface (with its viewport and fractional scale) if
    // there is none yet, and the xdg_surface over it.
    bool create_xdg_surface();
    // The pixels at the core's size, made when it is first shown.
    bool ensure_pixels();
    void resize_pixels(Size size);
    // The compositor's configure, applied with the xdg_surface's.
    virtual void configure() = 0;
    // A window's pixels: each side within what a framebuffer holds.
    static Size pixel_size(Size window);
    // The logical size of the part shown.
    Size logical_size() const;
    // The platform's size of `logical` units shown, with the frame's parts
    // the compositor stands for added back when it decorates.
    Size window_size_for(Size logical) const;
    // True while the compositor decorates it (only toplevels).
    virtual bool host_decorated() const { return false; }
    // The logical size last committed (none before the first buffer).
    Size committed_size() const { return viewport_size_; }

    WaylandSurfaceHost& host_;
    HWND hwnd_;
    HWND owner_;
    TopLevelRole role_;
    Rect rect_;
    FrameInsets decorations_;
    bool shown_ = false;
    bool configured_ = false;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdg_ = nullptr;

  private:
    // The part of the pixels the compositor shows, in rows from the top.
    Rect shown_part() const;
    // Sets the logical size the shown part appears at, when that changed;
    // true then.
    bool update_viewport();
    static void on_xdg_configure(void* data, xdg_surface* surface, std::uint32_t serial);
    static void on_enter(void* data, wl_surface* surface, wl_output* output);
    static void on_leave(void* data, wl_surface* surface, wl_output* output);
    static void on_preferred_scale(void* data, wp_fractional_scale_v1* fractional, std::uint32_t scale);
    static void on_frame_done(void* data, wl_callback* callback, std::uint32_t time);

    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    std::unique_ptr<WaylandShmPool> pool_;
    wl_callback* frame_ = nullptr;  // a frame callback in flight
    gfx::Region pending_;           // drawn but not yet committed
    Size viewport_size_;            // the logical size last given
    Rect viewport_source_;          // the part of the pixels last shown
    bool ack_uncommitted_ = false;  // a configure was acked since the last commit
    std::set<wl_output*> outputs_;
    std::optional<WaylandScale> fractional_scale_;
};

}  // namespace vwm
