// Opening the connection, the windows the core tells of and the surfaces
// they are, presenting, the pointer's shape, the compositor's moves and
// resizes, and waiting for events. The seat's input is in
// wayland_input.cpp, the scale in wayland_scale.cpp, activation in
// wayland_activation.cpp.
#include "drivers/wayland/wayland_driver.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "drivers/wayland/protocols/xdg-activation-v1-client-protocol.h"
#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"
#include "drivers/wayland/wayland_connection.h"
#include "drivers/wayland/wayland_cursor.h"
#include "drivers/wayland/wayland_keyboard.h"
#include "drivers/wayland/wayland_popup.h"
#include "drivers/wayland/wayland_toplevel.h"

namespace vwm {
namespace {

namespace change = top_level_change;

std::string headless_hint(const std::string& what, const std::string& why) {
    return what + " (" + why + "); set VWM_DRIVER=headless to run without one";
}

}  // namespace

WaylandDriver::WaylandDriver(std::unique_ptr<WaylandConnection> conn, DisplayLost on_lost)
    : PollingDriver(std::move(on_lost)), conn_(std::move(conn)) {}

std::unique_ptr<WaylandDriver> WaylandDriver::open(const char* display, DisplayLost on_display_lost,
                                                   std::string* error) {
    std::string why;
    auto conn = WaylandConnection::open(display, &why);
    if (!conn) {
        *error = headless_hint("no Wayland display available", why);
        return nullptr;
    }
    std::unique_ptr<WaylandDriver> driver(new WaylandDriver(std::move(conn), std::move(on_display_lost)));
    if (!driver->init(&why)) {
        *error = headless_hint("cannot use the Wayland display", why);
        return nullptr;
    }
    return driver;
}

bool WaylandDriver::init(std::string* error) {
    if (!wake_.valid()) {
        *error = "no event descriptor for waking up";
        return false;
    }
    keyboard_ = std::make_unique<WaylandKeyboard>();
    if (keyboard_->timer_fd() < 0) {
        *error = "no timer for repeating keys";
        return false;
    }
    take_launch_token();
    attach_seat();
    // The first toplevel goes out now: its configure comes back while the
    // program reads its fonts and resources.
    ahead_ = WaylandToplevel::ahead_of_time(*this);
    // One round trip: the outputs, the seat and the first configure.
    if (wl_display_roundtrip(conn_->display()) < 0) {
        *error = conn_->why();
        return false;
    }
    geometry_ = wanted_geometry();
    conn_->outputs_changed = [this] { follow_scale(); };
    cursor_ = std::make_unique<WaylandCursor>(conn_->compositor, conn_->shm, geometry_.scale().ceiling());
    return true;
}

WaylandDriver::~WaylandDriver() {
    conn_->outputs_changed = nullptr;
    while (!windows_.empty())
        destroy_window(windows_.begin()->first);
    ahead_.reset();
    for (const auto& [token, hwnd] : tokens_)
        xdg_activation_token_v1_destroy(token);
    cursor_.reset();
    if (pointer_ != nullptr)
        wl_pointer_destroy(pointer_);
    if (keyboard_device_ != nullptr)
        wl_keyboard_destroy(keyboard_device_);
    conn_.reset();
}

void WaylandDriver::report(InputKind kind, HWND hwnd, std::optional<Rect> rect) {
    InputEvent ev = event(kind, hwnd);
    if (rect)
        ev.rect = *rect;
    events_.push_back(ev);
}

gfx::Framebuffer* WaylandDriver::surface(HWND top_level) {
    WaylandSurface* w = find(top_level);
    return w != nullptr ? w->framebuffer() : nullptr;
}

void WaylandDriver::prepare_to_draw(HWND top_level, const gfx::Region& area) {
    if (WaylandSurface* w = find(top_level); w != nullptr && !lost_)
        w->prepare_to_draw(area);
}

void WaylandDriver::present(HWND top_level, const gfx::Region& damage) {
    WaylandSurface* w = find(top_level);
    if (w == nullptr || lost_)
        return;
    w->present(damage);
    wl_display_flush(conn_->display());
}

void WaylandDriver::top_level_changed(const TopLevelState& state, std::uint32_t changes) {
    if (lost_)
        return;
    if (changes & change::Destroyed) {
        destroy_window(state.hwnd);
        wl_display_flush(conn_->display());
        return;
    }
    WaylandSurface* w = find(state.hwnd);
    if (w == nullptr) {
        w = create_window(state);
        changes |= change::Shown | change::Hidden;  // settle its visibility below
    }
    if (auto* popup = dynamic_cast<WaylandPopup*>(w)) {
        const bool moved = state.rect.origin() != popup->rect().origin();
        popup->apply(state, changes);
        // A popup's place is its positioner's: it goes up again there.
        if ((moved && popup->popup_shown()) || (!state.visible && popup->mapped()))
            unmap(*popup);
        if (state.visible && !popup->mapped())
            show_popup(*popup);
    } else {
        auto& t = static_cast<WaylandToplevel&>(*w);
        if ((changes & change::Hidden) && !state.visible && t.mapped()) {
            // A dialog that has the keyboard gives it back to its owner: the
            // token is asked for while its own surface still shows.
            if (keyboard_window_ == t.hwnd() && t.owner() != 0 && input_serial_ != 0) {
                if (WaylandToplevel* owner = toplevel(t.owner()); owner != nullptr && owner->mapped()) {
                    ask_activation(*owner, t.surface());
                    handed_focus_to_ = owner->hwnd();
                }
            }
            for (const HWND p : std::vector<HWND>(popups_)) {
                if (const WaylandSurface* above = find(p); above != nullptr && above->owner() == t.hwnd())
                    unmap(*find(p));
            }
        }
        t.apply(state, changes);
        if (state.visible && state.role == TopLevelRole::Frame && main_ == 0 && t.mapped()) {
            main_ = t.hwnd();
            follow_scale();
        }
        if ((changes & change::Activated) && state.active && active_ != state.hwnd) {
            active_ = state.hwnd;
            if (keyboard_window_ != state.hwnd)
                ask_activation(t, nullptr);
        } else if ((changes & change::Activated) && !state.active && active_ == state.hwnd) {
            active_ = 0;
        }
    }
    wl_display_flush(conn_->display());
}

Size WaylandDriver::top_level_size(HWND top_level, Size wanted) const {
    if (const WaylandSurface* w = find(top_level))
        return w->representable(wanted);
    return geometry_.representable(wanted);
}

WaylandSurface* WaylandDriver::create_window(const TopLevelState& state) {
    std::unique_ptr<WaylandSurface> w;
    WaylandSurfaceHost& host = *this;
    if (state.role == TopLevelRole::Popup) {
        w = std::make_unique<WaylandPopup>(host, state);
    } else if (ahead_) {
        // The first toplevel made at the start is this one.
        ahead_->adopt(state);
        w = std::move(ahead_);
    } else {
        w = std::make_unique<WaylandToplevel>(host, state);
    }
    WaylandSurface* out = w.get();
    windows_[state.hwnd] = std::move(w);
    return out;
}

void WaylandDriver::destroy_window(HWND hwnd) {
    WaylandSurface* w = find(hwnd);
    if (w == nullptr)
        return;
    unmap(*w);
    if (pointer_window_ == hwnd)
        pointer_window_ = 0;
    if (keyboard_window_ == hwnd) {
        keyboard_window_ = 0;
        keyboard_->stop_repeat();
    }
    if (input_window_ == hwnd)
        input_window_ = 0;
    if (active_ == hwnd)
        active_ = 0;
    if (main_ == hwnd)
        main_ = 0;
    for (auto& [other, o] : windows_) {
        if (auto* p = dynamic_cast<WaylandPopup*>(o.get()); p != nullptr && p->parent() == hwnd)
            p->forget_parent();
    }
    windows_.erase(hwnd);
}

void WaylandDriver::show_popup(WaylandPopup& popup) {
    // Each popup is the child of the one shown before it (a submenu of its
    // menu); the first, of the window that owns it.
    WaylandSurface* parent = find(!popups_.empty() ? popups_.back() : popup.owner());
    if (parent == nullptr || !parent->mapped()) {
        parent = find(active_);
        if (parent == nullptr || !parent->mapped()) {
            parent = nullptr;
            for (const auto& [hwnd, o] : windows_) {
                if (dynamic_cast<WaylandToplevel*>(o.get()) != nullptr && o->configured())
                    parent = o.get();
            }
        }
    }
    // Nothing to place it against: a popup cannot be shown alone.
    if (parent != nullptr && popup.show(*parent))
        popups_.push_back(popup.hwnd());
}

void WaylandDriver::unmap(WaylandSurface& w) {
    // Popups above it go first: a parent may not go before its children.
    if (auto it = std::find(popups_.begin(), popups_.end(), w.hwnd()); it != popups_.end()) {
        while (!popups_.empty() && popups_.back() != w.hwnd()) {
            WaylandSurface* above = find(popups_.back());
            popups_.pop_back();
            if (above != nullptr)
                above->unmap();
        }
        popups_.pop_back();
    }
    for (auto& [hwnd, o] : windows_) {
        if (auto* p = dynamic_cast<WaylandPopup*>(o.get());
            p != nullptr && p->popup_shown() && p->parent() == w.hwnd() && o.get() != &w)
            unmap(*p);
    }
    w.unmap();
}

void WaylandDriver::popup_dismissed(WaylandPopup& popup) {
    // The compositor ended the grab (a click outside, another client's
    // window): for the core that is a click outside every window of ours.
    unmap(popup);
    if (popup_dismissed_)
        return;
    popup_dismissed_ = true;
    std::int32_t left = 0;
    for (const auto& [hwnd, o] : windows_)
        left = std::min(left, o->rect().x);
    InputEvent down = event(InputKind::ButtonDown, popup.hwnd());
    down.pos = Point{left - 64, -64};
    InputEvent up = down;
    up.kind = InputKind::ButtonUp;
    events_.push_back(down);
    events_.push_back(up);
}

void WaylandDriver::set_cursor(CursorShape shape) {
    if (shape == cursor_shape_)
        return;
    // Remembered even while the pointer is elsewhere: on_pointer_enter() shows the stored shape
    // when it comes back.
    cursor_shape_ = shape;
    if (pointer_window_ != 0 && !lost_) {
        cursor_->show(pointer_, enter_serial_, shape);
        wl_display_flush(conn_->display());
    }
}

bool WaylandDriver::begin_host_move(HWND top_level) {
    const WaylandToplevel* w = toplevel(top_level);
    if (w == nullptr || w->toplevel() == nullptr || conn_->seat == nullptr || button_serial_ == 0 ||
        !button_held_ || lost_)
        return false;
    move_pending_ = top_level;
    move_from_ = pointer_position(*w);
    return true;
}

bool WaylandDriver::begin_host_resize(HWND top_level, HostEdge edge) {
    const WaylandToplevel* w = toplevel(top_level);
    if (w == nullptr || w->toplevel() == nullptr || conn_->seat == nullptr || button_serial_ == 0 ||
        !button_held_ || lost_)
        return false;
    xdg_toplevel_resize(w->toplevel(), conn_->seat, button_serial_, xdg_resize_edge(edge));
    wl_display_flush(conn_->display());
    return true;
}

bool WaylandDriver::check_connection() {
    // Testing lost_ first keeps a break from being reported twice.
    if (!lost_ && conn_->broken())
        report_lost(conn_->why());
    return !lost_;
}

void WaylandDriver::flush_presents(bool alone) {
    for (auto& [hwnd, w] : windows_) {
        if (w->owes_commit())
            w->commit(alone);
    }
}

// Runs the listeners of whatever has been read and hands out what they reported.
void WaylandDriver::dispatch(std::vector<InputEvent>& out) {
    if (wl_display_dispatch_pending(conn_->display()) < 0) {
        check_connection();
        return;
    }
    finish_batch();
    flush_presents(false);
    out.insert(out.end(), events_.begin(), events_.end());
    events_.clear();
    popup_dismissed_ = false;
}

void WaylandDriver::poll_events(std::vector<InputEvent>& out) {
    if (!check_connection())
        return;
    wl_display* d = conn_->display();
    if (wl_display_prepare_read(d) == 0) {
        wl_display_flush(d);
        pollfd fd{conn_->fd(), POLLIN, 0};
        if (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR))) {
            wl_display_read_events(d);
        } else {
            wl_display_cancel_read(d);
        }
    }
    dispatch(out);
    wl_display_flush(d);
    check_connection();
    wait_sources_.dispatch_ready();
}

void WaylandDriver::wait_events(std::vector<InputEvent>& out) {
    wl_display* d = conn_->display();
    const std::size_t first_new = out.size();
    while (out.size() == first_new) {
        if (!check_connection()) {
            out.push_back(event(InputKind::Wake, 0));  // nothing more will come: let the caller look around
            return;
        }
        dispatch(out);
        if (out.size() != first_new || lost_)
            continue;
        // The core drew what it had to: a configure it drew nothing for is
        // committed alone before we sleep.
        flush_presents(true);
        // Asked before the read is prepared, so that nothing they do can
        // touch the display while it is.
        wait_sources_.prepare();
        if (wl_display_prepare_read(d) != 0)
            continue;  // events arrived meanwhile: dispatch them first
        // A full socket is written once the compositor has read some.
        const bool unsent = wl_display_flush(d) < 0 && errno == EAGAIN;
        std::vector<pollfd> fds = {{conn_->fd(), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0},
                                   {wake_.fd(), POLLIN, 0},
                                   {keyboard_->timer_fd(), POLLIN, 0}};
        // The sources join the same poll; the nearest of their timeouts bounds it.
        int timeout = -1;
        wait_sources_.add_to_poll(fds, timeout);
        if (::poll(fds.data(), fds.size(), timeout) < 0) {
            wl_display_cancel_read(d);
            if (errno == EINTR)
                continue;
            out.push_back(event(InputKind::Wake, 0));
            return;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            wl_display_read_events(d);
        } else {
            wl_display_cancel_read(d);
        }
        if (fds[2].revents & POLLIN)
            repeat_key();
        // The read is over: a source's work may use the display again.
        const bool sources_worked = wait_sources_.dispatch(fds);
        if (sources_worked || (fds[1].revents & POLLIN)) {
            if (fds[1].revents & POLLIN)
                wake_.clear();
            dispatch(out);
            out.push_back(event(InputKind::Wake, 0));
        }
    }
}

void WaylandDriver::sync() {
    // The roundtrip runs listeners as well; what they report stays in events_ until the next
    // dispatch().
    if (!lost_)
        wl_display_roundtrip(conn_->display());
}

std::size_t WaylandDriver::buffer_count(HWND top_level) const {
    const WaylandSurface* w = find(top_level);
    return w != nullptr ? w->buffer_count() : 0;
}

Size WaylandDriver::buffer_size(HWND top_level) const {
    const WaylandSurface* w = find(top_level);
    return w != nullptr ? w->buffer_size() : Size{};
}

bool WaylandDriver::is_popup_shown(HWND top_level) const {
    const auto* w = dynamic_cast<const WaylandPopup*>(find(top_level));
    return w != nullptr && w->popup_shown();
}

Rect WaylandDriver::host_shown_rect(HWND top_level, const Rect& window) const {
    const WaylandToplevel* w = toplevel(top_level);
    if (w == nullptr || !w->host_decorated())
        return window;
    return w->visible_rect();
}

bool WaylandDriver::host_decorated(HWND top_level) const {
    const WaylandToplevel* w = toplevel(top_level);
    return w != nullptr && w->host_decorated();
}

WaylandSurface* WaylandDriver::find(HWND hwnd) {
    const auto it = windows_.find(hwnd);
    return it != windows_.end() ? it->second.get() : nullptr;
}

const WaylandSurface* WaylandDriver::find(HWND hwnd) const {
    const auto it = windows_.find(hwnd);
    return it != windows_.end() ? it->second.get() : nullptr;
}

WaylandToplevel* WaylandDriver::toplevel(HWND hwnd) {
    return dynamic_cast<WaylandToplevel*>(find(hwnd));
}

const WaylandToplevel* WaylandDriver::toplevel(HWND hwnd) const {
    return dynamic_cast<const WaylandToplevel*>(find(hwnd));
}

WaylandSurface* WaylandDriver::find_surface(const wl_surface* surface) {
    if (surface == nullptr)
        return nullptr;
    for (auto& [hwnd, w] : windows_) {
        if (w->surface() == surface)
            return w.get();
    }
    return nullptr;
}

}  // namespace vwm
