// What the windows' pixels share on their way to the server: waiting until
// the server has read a shared segment before the core draws over it (every
// event moves the mark), a refused segment, notices of a kept popup's former
// life. Each window's own are in x11_top_level_pixels.cpp.
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {

gfx::Framebuffer* X11Driver::surface(HWND top_level) {
    X11TopLevel* tl = find(top_level);
    return tl != nullptr && tl->surface() != nullptr ? &tl->surface()->framebuffer() : nullptr;
}

void X11Driver::prepare_to_draw(HWND top_level, const gfx::Region& area) {
    if (const X11TopLevel* tl = find(top_level); tl != nullptr && tl->surface() != nullptr)
        wait_until_read(tl->id(), &area);
}

void X11Driver::present(HWND top_level, const gfx::Region& damage) {
    X11TopLevel* tl = find(top_level);
    if (tl == nullptr || lost_)
        return;
    tl->present(damage);
    xcb_flush(conn_->get());
}

void X11Driver::wait_until_read(xcb_window_t window, const gfx::Region* area) {
    if (lost_ || !puts_.reading(window, area))
        return;
    xcb_connection_t* c = conn_->get();
    // Completions already here may tell it; the events read wait for the next drain.
    while (puts_.reading(window, area)) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (e == nullptr)
            break;
        note_sequence(*e);
        deferred_.emplace_back(e);
    }
    if (!puts_.reading(window, area))
        return;
    // One round trip: once its answer is here the server has carried out
    // every put before it (their completions follow in the queue).
    sync();
}

void X11Driver::note_sequence(const xcb_generic_event_t& e) {
    // Every event but KeymapNotify names the last request carried out.
    if ((e.response_type & 0x7F) != XCB_KEYMAP_NOTIFY)
        puts_.carried_out(e.full_sequence);
}

void X11Driver::settle_all(bool waiting_ones_too) {
    for (auto& [hwnd, tl] : windows_)
        tl->settle(waiting_ones_too);
}

bool X11Driver::from_former_life(const xcb_generic_event_t& e) {
    xcb_window_t window = 0;
    switch (e.response_type & 0x7F) {
        case XCB_EXPOSE:
            window = reinterpret_cast<const xcb_expose_event_t&>(e).window;
            break;
        case XCB_CONFIGURE_NOTIFY:
            window = reinterpret_cast<const xcb_configure_notify_event_t&>(e).window;
            break;
        case XCB_MAP_NOTIFY:
            window = reinterpret_cast<const xcb_map_notify_event_t&>(e).window;
            break;
        case XCB_UNMAP_NOTIFY:
            window = reinterpret_cast<const xcb_unmap_notify_event_t&>(e).window;
            break;
        default:
            return false;
    }
    const X11TopLevel* tl = find_x(window);
    return tl != nullptr && tl->from_former_life(e.full_sequence);
}

bool X11Driver::on_shm_error(const xcb_generic_error_t& e) {
    if (shm_major_ == 0 || e.major_code != shm_major_)
        return false;
    if (e.minor_code == XCB_SHM_ATTACH) {
        for (auto& [hwnd, tl] : windows_) {
            if (tl->shared_memory_refused(e.full_sequence)) {
                shm_refused_ = true;
                target_.shm = false;  // nor for windows to come
                return true;
            }
        }
        return false;
    }
    // Puts and detaches of a segment the server refused fail as well.
    return shm_refused_;
}

}  // namespace vwm
