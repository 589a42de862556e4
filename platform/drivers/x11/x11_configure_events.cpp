// ConfigureNotify to HostConfigure: where the host has our window, told
// only when it is not the answer to a request of our own.
#include <algorithm>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {

// The window's real place on the root: a manager's synthetic notice gives
// root coordinates; a real one gives them relative to the parent, which is
// the root unless a manager reparented the window. Then only its size is
// the event's own: where the frame stands now may already be a later
// request's place, so a size we asked for is taken as that request; any
// other size is reported at once where the window was, and its place is
// asked for without waiting (read_translations).
void X11Driver::on_configure(const xcb_configure_notify_event_t& e, std::uint32_t sequence,
                             std::vector<InputEvent>& out) {
    Window* w = find_x(e.window);
    if (w == nullptr || e.event != e.window)
        return;
    XRect at{e.x, e.y, e.width, e.height};
    const bool synthetic = (e.response_type & 0x80) != 0;
    if (synthetic) {
        // Anyone may send one: its size counts only where the server's
        // notices or our own requests back it (a manager's notice that
        // overtook the server's); otherwise it is a move alone.
        const bool backed = (at.width == w->server.width && at.height == w->server.height) ||
                            std::any_of(w->pending.begin(), w->pending.end(), [&](const PendingConfigure& p) {
                                return p.rect.width == at.width && p.rect.height == at.height;
                            });
        if (!backed) {
            at.width = w->server.width;
            at.height = w->server.height;
        }
    }
    if (!synthetic)
        on_superseded_configure(e, sequence);  // the server's size, and what it did to our puts
    else if (w->sync)
        w->sync->configured();
    if (!synthetic && w->parent != conn_->root()) {
        const auto same_size =
            std::find_if(w->pending.begin(), w->pending.end(), [&](const PendingConfigure& p) {
                return p.rect.width == at.width && p.rect.height == at.height;
            });
        if (same_size != w->pending.end()) {
            at = same_size->rect;
        } else {
            if (at.width == w->believed.width && at.height == w->believed.height)
                return;  // a move inside the manager's frame: its own notice tells where
            xcb_connection_t* c = conn_->get();
            if (w->translating)
                xcb_discard_reply(c, *w->translating);
            w->translating = xcb_translate_coordinates(c, w->id, conn_->root(), 0, 0).sequence;
            // The top-left corner stays until the answer says otherwise.
            at.x = w->believed.x;
            at.y = w->believed.y;
        }
    }
    report_configure(*w, at, out);
}

void X11Driver::report_configure(Window& w, XRect at, std::vector<InputEvent>& out) {
    if (at.width <= 0 || at.height <= 0)
        return;
    // A notice of a request of ours: that request and all before it are done.
    const auto match = std::find_if(w.pending.begin(), w.pending.end(),
                                    [&](const PendingConfigure& p) { return p.rect == at; });
    const bool ours = match != w.pending.end();
    if (ours)
        w.pending.erase(w.pending.begin(), match + 1);
    if (at == w.believed || (ours && !w.pending.empty()))
        return;  // already known, or a step on the way to a request still in flight
    const bool resized = at.width != w.believed.width || at.height != w.believed.height;
    w.believed = at;
    InputEvent ev = event(InputKind::HostConfigure, w.hwnd);
    ev.rect = geometry_.to_platform(at);
    resize_surface(w, Size{std::min(ev.rect.cx, gfx::Framebuffer::kMaxSide),
                           std::min(ev.rect.cy, gfx::Framebuffer::kMaxSide)});
    if (resized)
        w.awaiting_paint = true;  // the core draws the new size before we answer exposures
    out.push_back(ev);
}

}  // namespace vwm
