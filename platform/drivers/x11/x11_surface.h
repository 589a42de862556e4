// The pixels of one top-level window. With MIT-SHM the framebuffer the
// core draws into is the shared-memory segment itself, so presenting is one
// ShmPutImage per damaged rectangle and no copy on our side; the server
// reads the segment when it carries the request out, so each such put asks
// for a completion event and the driver waits for it before the core draws
// again (x11_puts_in_flight.h). Without it (a remote display, the extension
// off, a visual of another layout) the pixels are sent with PutImage, split
// under the server's request limit, and are copied as they are sent.
//
// A surface is placed by its lower-left corner in its window, as the
// window's bit gravity keeps the server's pixels when the size changes.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "drivers/x11/pure/x11_geometry.h"
#include "drivers/x11/pure/x11_pixel_format.h"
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

// The surface size for a window of `r`: each side within what a
// framebuffer holds.
inline Size surface_size_for(const Rect& r) {
    return Size{std::clamp(r.cx, 0, gfx::Framebuffer::kMaxSide),
                std::clamp(r.cy, 0, gfx::Framebuffer::kMaxSide)};
}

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
    // The server refused the attach sent as request `sequence`: the pixels
    // go as plain images from now on. False when that was not ours.
    bool refused(std::uint32_t sequence);

    // Takes `size`, keeping the pixels at the same place relative to the
    // lower-left corner (`keep_pixels`) or not; what is new is black. The
    // memory (and the shared segment) is kept while it is large enough;
    // growing past it makes room for some more. False, and the surface as
    // it was, when there is no memory for the new size. The caller makes
    // sure the server no longer reads the old pixels.
    bool reshape(Size size, bool keep_pixels = true);

    // Sends `area` (surface coordinates) of the picture to the same place
    // of `window`, which is `window_height` pixels tall at the server.
    // Nothing outside the surface is sent. The sequence number of the last
    // request sent, if any was.
    std::optional<std::uint32_t> put(xcb_window_t window, xcb_gcontext_t gc, const Rect& area,
                                     std::int32_t window_height);
    // The last shared-memory put, which the server may still be reading.
    std::optional<std::uint32_t> last_shared_put() const { return last_shared_put_; }
    std::size_t capacity_pixels() const { return capacity_; }

  private:
    explicit X11Surface(const X11SurfaceTarget& target) : target_(target) {}
    bool can_share(Size size) const;
    bool attach_shared(Size size, std::size_t pixels);
    void detach();
    std::uint32_t put_plain(xcb_window_t window, xcb_gcontext_t gc, const XRect& part, std::int32_t dst_y);

    X11SurfaceTarget target_;
    std::unique_ptr<gfx::Framebuffer> fb_;
    xcb_shm_seg_t segment_ = 0;
    void* shm_address_ = nullptr;
    std::size_t capacity_ = 0;  // pixels the memory holds
    std::optional<std::uint32_t> last_shared_put_;
    std::optional<std::uint32_t> attach_sequence_;
    std::vector<std::uint32_t> scratch_;  // rows in transit for PutImage
};

}  // namespace vwm
