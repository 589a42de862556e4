// A top-level's place and size: as the core asks for them (the surface takes
// the new size, and the request is remembered so that the notice that
// answers it is not reported back), and as the server's ConfigureNotify
// tells them, reported as HostConfigure only when they are not the answer
// to a request of our own.
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_top_level.h"

namespace vwm {
namespace {

// Requests in flight older than this were dropped or changed by the manager.
constexpr auto kPendingLifetime = std::chrono::seconds(2);
constexpr std::size_t kMaxPending = 64;

}  // namespace

bool X11TopLevel::reparented() const {
    return parent_ != 0 && parent_ != display_.connection().root();
}

void X11TopLevel::resize_surface(Size size) {
    if (!surface_ || surface_->framebuffer().size() == size)
        return;  // a window not shown yet gets its pixels when it is
    // The pixels move in their memory: the server must be done reading them.
    display_.wait_until_read(id_, nullptr);
    surface_->reshape(size);
    // Without memory for the new size the old surface stays: the core's
    // drawing is clipped to it, which beats drawing nowhere.
}

void X11TopLevel::move_and_size(const Rect& rect) {
    resize_surface(surface_size_for(rect));
    const XRect at = clamp_to_protocol(display_.geometry().to_root(rect), gfx::Framebuffer::kMaxSide);
    if (at == believed_)
        return;
    believed_ = at;
    if (id_ == 0) {
        server_ = at;  // made there when it is first shown
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    while (!pending_.empty() &&
           (now - pending_.front().when > kPendingLifetime || pending_.size() >= kMaxPending))
        pending_.pop_front();
    pending_.push_back(PendingConfigure{at, now});
    const std::uint32_t values[] = {static_cast<std::uint32_t>(at.x), static_cast<std::uint32_t>(at.y),
                                    static_cast<std::uint32_t>(at.width),
                                    static_cast<std::uint32_t>(at.height)};
    xcb_configure_window(
        c(), id_,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
        values);
}

void X11TopLevel::refit(const XRect& at) {
    move_and_size(display_.geometry().to_platform(at));
}

// The window's real place on the root: a manager's synthetic notice gives
// root coordinates; a real one gives them relative to the parent, which is
// the root unless a manager reparented the window. Then only its size is
// the event's own: where the frame stands now may already be a later
// request's place, so a size we asked for is taken as that request; any
// other size is reported at once where the window was, and its place is
// asked for without waiting (read_translation).
void X11TopLevel::on_configure(const xcb_configure_notify_event_t& e, std::uint32_t sequence,
                               std::vector<InputEvent>& out) {
    XRect at{e.x, e.y, e.width, e.height};
    const bool synthetic = (e.response_type & 0x80) != 0;
    const auto asked_size = [&](std::int32_t width, std::int32_t height) {
        return std::find_if(pending_.begin(), pending_.end(), [&](const PendingConfigure& p) {
            return p.rect.width == width && p.rect.height == height;
        });
    };
    if (synthetic) {
        // Anyone may send one: its size counts only where the server's
        // notices or our own requests back it (a manager's notice that
        // overtook the server's); otherwise it is a move alone.
        const bool backed = (at.width == server_.width && at.height == server_.height) ||
                            asked_size(at.width, at.height) != pending_.end();
        if (!backed) {
            at.width = server_.width;
            at.height = server_.height;
        }
        if (sync_)
            sync_->configured();
    } else {
        on_superseded_configure(e, sequence);  // the server's size, and what it did to our puts
    }
    if (!synthetic && reparented()) {
        const auto same_size = asked_size(at.width, at.height);
        if (same_size != pending_.end()) {
            at = same_size->rect;
        } else {
            if (at.width == believed_.width && at.height == believed_.height)
                return;  // a move inside the manager's frame: its own notice tells where
            if (translating_)
                xcb_discard_reply(c(), *translating_);
            translating_ = xcb_translate_coordinates(c(), id_, display_.connection().root(), 0, 0).sequence;
            // The top-left corner stays until the answer says otherwise.
            at.x = believed_.x;
            at.y = believed_.y;
        }
    }
    report_configure(at, out);
}

void X11TopLevel::read_translation(std::vector<InputEvent>& out) {
    if (!translating_)
        return;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(c(), *translating_, &reply, &error) == 0)
        return;
    translating_.reset();
    std::free(error);
    if (reply == nullptr)
        return;  // the window is gone; its DestroyNotify follows
    const auto* t = static_cast<const xcb_translate_coordinates_reply_t*>(reply);
    const XRect at{t->dst_x, t->dst_y, server_.width, server_.height};
    std::free(reply);
    report_configure(at, out);
}

void X11TopLevel::report_configure(XRect at, std::vector<InputEvent>& out) {
    if (at.width <= 0 || at.height <= 0)
        return;
    // A notice of a request of ours: that request and all before it are done.
    const auto match = std::find_if(pending_.begin(), pending_.end(),
                                    [&](const PendingConfigure& p) { return p.rect == at; });
    const bool ours = match != pending_.end();
    if (ours)
        pending_.erase(pending_.begin(), match + 1);
    if (at == believed_ || (ours && !pending_.empty()))
        return;  // already known, or a step on the way to a request still in flight
    const bool resized = at.width != believed_.width || at.height != believed_.height;
    believed_ = at;
    InputEvent ev = display_.host_event(InputKind::HostConfigure, hwnd_);
    ev.rect = display_.geometry().to_platform(at);
    resize_surface(Size{std::min(ev.rect.cx, gfx::Framebuffer::kMaxSide),
                        std::min(ev.rect.cy, gfx::Framebuffer::kMaxSide)});
    if (resized)
        awaiting_paint_ = true;  // the core draws the new size before we answer exposures
    out.push_back(ev);
}

}  // namespace vwm
