// A top-level's pixels on their way to the server: presenting, exposures
// (owed until a put repairs them), and telling a resizing manager that a
// frame is drawn. Waiting until the server has read a shared segment is the
// display's (x11_pixels.cpp): every event moves that mark.
#include <algorithm>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_puts_in_flight.h"
#include "drivers/x11/x11_top_level.h"

namespace vwm {
namespace {

// Damage in several pieces goes as one put of their bounds when they cover
// most of it: fewer requests, the same pixels.
bool worth_one_put(const gfx::Region& area) {
    const Rect b = area.bounds();
    return area.rect_count() > 1 && area.area() * 4 >= std::int64_t{b.cx} * b.cy * 3;
}

}  // namespace

void X11TopLevel::present(const gfx::Region& damage) {
    if (!surface_ || !want_mapped_ || id_ == 0)
        return;
    gfx::Region area = damage;
    area.unite(owed_);
    owed_.clear();
    presented_ = true;
    awaiting_paint_ = false;
    put_region(area);
    if (sync_)
        sync_->drawn();
}

std::int32_t X11TopLevel::height_at_server() const {
    // Our own requests reach a window no manager redirects before the put does.
    const bool redirected = display_.manager_running() && !is_popup();
    return redirected ? server_.height : believed_.height;
}

void X11TopLevel::put_region(const gfx::Region& area) {
    if (area.empty() || !surface_)
        return;
    if (!viewable_ && display_.manager_running() && !is_popup()) {
        // The manager maps the window when it is ready; until then the
        // server would drop it. It goes with the exposure that comes then.
        // (A window nobody redirects is mapped by our own request, which
        // the server carries out before this one.)
        owed_.unite(area);
        return;
    }
    const std::int32_t height = height_at_server();
    auto put = [&](const Rect& r) {
        if (const auto sequence = surface_->put(id_, gc_, r, height))
            display_.puts().sent(id_, *sequence, r, surface_->shared());
    };
    if (worth_one_put(area)) {
        put(area.bounds());
        return;
    }
    for (const Rect& r : area.rects())
        put(r);
}

void X11TopLevel::settle(bool waiting_ones_too) {
    if (waiting_ones_too || !awaiting_paint_) {
        if (!owed_.empty() && presented_ && want_mapped_) {
            put_region(owed_);
            owed_.clear();
        }
        if (sync_)
            sync_->drawn();
    }
    if (waiting_ones_too)
        awaiting_paint_ = false;
}

void X11TopLevel::on_expose(const xcb_expose_event_t& e, std::uint32_t sequence) {
    if (!surface_)
        return;
    // Exposures come at the size the server had when it sent them, which the
    // notices before them in the queue told.
    const Rect lost = X11Geometry::window_to_surface(XRect{e.x, e.y, e.width, e.height}, server_.height);
    owed_.unite(display_.puts().unrepaired(id_, sequence, gfx::Region(lost)));
}

// A real notice a later one in the same batch overrides: only the size the
// server had then counts, so that what follows it is read at that size.
void X11TopLevel::on_superseded_configure(const xcb_configure_notify_event_t& e, std::uint32_t sequence) {
    if ((e.response_type & 0x80) != 0)
        return;
    if (e.width != server_.width || e.height != server_.height) {
        // Puts the server carried out after this resize were placed for the
        // size it had before, unless the resize is our own request to a
        // window nobody redirects, which puts after it already assumed.
        const bool ours = std::any_of(pending_.begin(), pending_.end(),
                                      [&](const PendingConfigure& p) {
                                          return p.rect.width == e.width && p.rect.height == e.height;
                                      }) ||
                          (e.width == believed_.width && e.height == believed_.height);
        const bool assumed = ours && !(display_.manager_running() && !is_popup());
        if (surface_ && !assumed && display_.puts().sent_after(id_, sequence))
            owed_ = gfx::Region(surface_->framebuffer().bounds());
        server_.width = e.width;
        server_.height = e.height;
    }
    if (sync_)
        sync_->configured();
}

bool X11TopLevel::shared_memory_refused(std::uint32_t sequence) {
    if (!surface_ || !surface_->refused(sequence))
        return false;
    // What went through the segment never arrived: all of it again, as plain images.
    owed_ = gfx::Region(surface_->framebuffer().bounds());
    return true;
}

bool X11TopLevel::from_former_life(std::uint32_t sequence) const {
    return reused_at_ && X11PutsInFlight::later(*reused_at_, sequence);
}

void X11TopLevel::on_sync_request(std::uint32_t low, std::uint32_t high) {
    if (sync_)
        sync_->requested(low, high);
}

}  // namespace vwm
