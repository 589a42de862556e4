// A top-level's place and size as the core asks for them: the surface takes
// the new size, and the request is remembered so that the notice that
// answers it is not reported back (x11_configure_events.cpp).
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {
namespace {

// Requests in flight older than this were dropped or changed by the manager.
constexpr auto kPendingLifetime = std::chrono::seconds(2);
constexpr std::size_t kMaxPending = 64;

}  // namespace

void X11Driver::resize_surface(Window& w, Size size) {
    if (!w.surface || w.surface->framebuffer().size() == size)
        return;  // a window not shown yet gets its pixels when it is
    // The pixels move in their memory: the server must be done reading them.
    wait_until_read(w.id);
    w.surface->reshape(size);
    // Without memory for the new size the old surface stays: the core's
    // drawing is clipped to it, which beats drawing nowhere.
}

void X11Driver::move_and_size(Window& w, const Rect& rect) {
    resize_surface(w, surface_size_for(rect));
    const XRect at = clamp_to_protocol(geometry_.to_root(rect), gfx::Framebuffer::kMaxSide);
    if (at == w.believed)
        return;
    w.believed = at;
    const auto now = std::chrono::steady_clock::now();
    while (!w.pending.empty() &&
           (now - w.pending.front().when > kPendingLifetime || w.pending.size() >= kMaxPending))
        w.pending.pop_front();
    w.pending.push_back(PendingConfigure{at, now});
    const std::uint32_t values[] = {static_cast<std::uint32_t>(at.x), static_cast<std::uint32_t>(at.y),
                                    static_cast<std::uint32_t>(at.width),
                                    static_cast<std::uint32_t>(at.height)};
    xcb_configure_window(
        conn_->get(), w.id,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
        values);
}

}  // namespace vwm
