// The pixels of one top-level window. With MIT-SHM the framebuffer the
// core draws into is the shared-memory segment itself, so presenting is one
// ShmPutImage per damaged rectangle and no copy on our side. Without it (a
// remote display, the extension off, a visual of another layout) the
// pixels are sent with PutImage, split under the server's request limit.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "drivers/x11/x11_geometry.h"
#include "drivers/x11/x11_pixel_format.h"
#include "gfx/framebuffer.h"

namespace vwm {

class X11Connection;

// What every surface of a connection shares.
struct X11SurfaceTarget {
    X11Connection* conn = nullptr;
    X11PixelFormat format;
    bool shm = false;                   // the server has MIT-SHM and may use it
    std::size_t max_request_bytes = 0;  // the largest request the server takes
};

class X11Surface {
  public:
    // A surface of `size` (each side clamped to Framebuffer::kMaxSide), in
    // shared memory when the target allows it. nullptr when there is no
    // memory for it.
    static std::unique_ptr<X11Surface> create(const X11SurfaceTarget& target, Size size);
    ~X11Surface();
    X11Surface(const X11Surface&) = delete;
    X11Surface& operator=(const X11Surface&) = delete;

    gfx::Framebuffer& framebuffer() { return *fb_; }
    const gfx::Framebuffer& framebuffer() const { return *fb_; }
    bool shared() const { return segment_ != 0; }

    // A surface of `size` holding this one's pixels at the same place
    // relative to the lower-left corner; what is new is black.
    std::unique_ptr<X11Surface> resized(Size size) const;

    // Sends `area` (window coordinates, y downward) of the picture to the
    // same place of `window`. Nothing outside the surface is sent.
    void put(xcb_window_t window, xcb_gcontext_t gc, const XRect& area);

  private:
    explicit X11Surface(const X11SurfaceTarget& target) : target_(target) {}
    bool attach_shared(Size size);
    void put_plain(xcb_window_t window, xcb_gcontext_t gc, const XRect& area);

    X11SurfaceTarget target_;
    std::unique_ptr<gfx::Framebuffer> fb_;
    xcb_shm_seg_t segment_ = 0;
    void* shm_address_ = nullptr;
    std::vector<std::uint32_t> scratch_;  // rows in transit for PutImage
};

}  // namespace vwm
