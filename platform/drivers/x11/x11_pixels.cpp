// A window's pixels on their way to the server: presenting, waiting until
// the server has read a shared segment before the core draws over it,
// exposures, and telling a resizing manager that a frame is drawn.
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {
namespace {

// Damage in several pieces goes as one put of their bounds when they cover
// most of it: fewer requests, the same pixels.
bool worth_one_put(const gfx::Region& area) {
    const Rect b = area.bounds();
    return area.rect_count() > 1 && area.area() * 4 >= std::int64_t{b.cx} * b.cy * 3;
}

}  // namespace

gfx::Framebuffer* X11Driver::surface(HWND top_level) {
    Window* w = find(top_level);
    return w != nullptr && w->surface ? &w->surface->framebuffer() : nullptr;
}

void X11Driver::prepare_to_draw(HWND top_level, const gfx::Region& area) {
    if (const Window* w = find(top_level); w != nullptr && w->surface)
        wait_until_read(w->id, &area);
}

void X11Driver::present(HWND top_level, const gfx::Region& damage) {
    Window* w = find(top_level);
    if (w == nullptr || !w->surface || !w->want_mapped || lost_)
        return;
    gfx::Region area = damage;
    area.unite(w->owed);
    w->owed.clear();
    w->presented = true;
    w->awaiting_paint = false;
    put_region(*w, area);
    if (w->sync)
        w->sync->drawn();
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
        deferred_.push_back(e);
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

std::int32_t X11Driver::height_at_server(const Window& w) const {
    // Our own requests reach a window no manager redirects before the put does.
    const bool redirected = manager_running_ && w.role != TopLevelRole::Popup;
    return redirected ? w.server.height : w.believed.height;
}

void X11Driver::put_region(Window& w, const gfx::Region& area) {
    if (area.empty() || !w.surface)
        return;
    if (!w.viewable && manager_running_ && w.role != TopLevelRole::Popup) {
        // The manager maps the window when it is ready; until then the
        // server would drop it. It goes with the exposure that comes then.
        // (A window nobody redirects is mapped by our own request, which
        // the server carries out before this one.)
        w.owed.unite(area);
        return;
    }
    const std::int32_t height = height_at_server(w);
    auto put = [&](const Rect& r) {
        if (const auto sequence = w.surface->put(w.id, w.gc, r, height))
            puts_.sent(w.id, *sequence, r, w.surface->shared());
    };
    if (worth_one_put(area)) {
        put(area.bounds());
        return;
    }
    for (const Rect& r : area.rects())
        put(r);
}

void X11Driver::settle(Window& w) {
    if (!w.owed.empty() && w.presented && w.want_mapped) {
        put_region(w, w.owed);
        w.owed.clear();
    }
    if (w.sync)
        w.sync->drawn();
}

void X11Driver::settle_all(bool waiting_ones_too) {
    for (auto& [hwnd, w] : windows_) {
        if (waiting_ones_too || !w.awaiting_paint)
            settle(w);
        if (waiting_ones_too)
            w.awaiting_paint = false;
    }
}

void X11Driver::on_expose(const xcb_expose_event_t& e, std::uint32_t sequence) {
    Window* w = find_x(e.window);
    if (w == nullptr || !w->surface)
        return;
    // Exposures come at the size the server had when it sent them, which the
    // notices before them in the queue told.
    const Rect lost = X11Geometry::window_to_surface(XRect{e.x, e.y, e.width, e.height}, w->server.height);
    w->owed.unite(puts_.unrepaired(w->id, sequence, gfx::Region(lost)));
}

// A real notice a later one in the same batch overrides: only the size the
// server had then counts, so that what follows it is read at that size.
void X11Driver::on_superseded_configure(const xcb_configure_notify_event_t& e, std::uint32_t sequence) {
    Window* w = find_x(e.window);
    if (w == nullptr || e.event != e.window || (e.response_type & 0x80) != 0)
        return;
    if (e.width != w->server.width || e.height != w->server.height) {
        // Puts the server carried out after this resize were placed for the
        // size it had before, unless the resize is our own request to a
        // window nobody redirects, which puts after it already assumed.
        const bool ours = std::any_of(w->pending.begin(), w->pending.end(),
                                      [&](const PendingConfigure& p) {
                                          return p.rect.width == e.width && p.rect.height == e.height;
                                      }) ||
                          (e.width == w->believed.width && e.height == w->believed.height);
        const bool assumed = ours && !(manager_running_ && w->role != TopLevelRole::Popup);
        if (w->surface && !assumed && puts_.sent_after(w->id, sequence))
            w->owed = gfx::Region(w->surface->framebuffer().bounds());
        w->server.width = e.width;
        w->server.height = e.height;
    }
    if (w->sync)
        w->sync->configured();
}

// Where a reparented window went after a resize nobody announced with root
// coordinates: asked without waiting, read once it is here.
void X11Driver::read_translations(std::vector<InputEvent>& out) {
    xcb_connection_t* c = conn_->get();
    for (auto& [hwnd, w] : windows_) {
        if (!w.translating)
            continue;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c, *w.translating, &reply, &error) == 0)
            continue;
        w.translating.reset();
        std::free(error);
        if (reply == nullptr)
            continue;  // the window is gone; its DestroyNotify follows
        const auto* t = static_cast<const xcb_translate_coordinates_reply_t*>(reply);
        const XRect at{t->dst_x, t->dst_y, w.server.width, w.server.height};
        std::free(reply);
        report_configure(w, at, out);
    }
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
    const Window* w = find_x(window);
    return w != nullptr && w->reused_at && X11PutsInFlight::later(*w->reused_at, e.full_sequence);
}

bool X11Driver::on_shm_error(const xcb_generic_error_t& e) {
    if (shm_major_ == 0 || e.major_code != shm_major_)
        return false;
    if (e.minor_code == XCB_SHM_ATTACH) {
        for (auto& [hwnd, w] : windows_) {
            if (w.surface && w.surface->refused(e.full_sequence)) {
                // What went through the segment never arrived: all of it again, as plain images.
                w.owed = gfx::Region(w.surface->framebuffer().bounds());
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
