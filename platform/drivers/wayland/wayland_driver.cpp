// Opening the connection, the screen, surfaces and presenting, the pointer's
// shape, the compositor's moves and resizes, and waiting for events. Window
// roles are in wayland_window.cpp, the seat's input in wayland_input.cpp.
#include "drivers/wayland/wayland_driver.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>

#include "drivers/wayland/protocols/xdg-activation-v1-client-protocol.h"
#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"
#include "drivers/wayland/wayland_buffers.h"
#include "drivers/wayland/wayland_connection.h"
#include "drivers/wayland/wayland_cursor.h"
#include "drivers/wayland/wayland_keyboard.h"

namespace vwm {
namespace {

std::string headless_hint(const std::string& what, const std::string& why) {
    return "vantrel: " + what + " (" + why + "); set VWM_DRIVER=headless to run without one";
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
    // A write to a compositor that has gone away must not kill us: the
    // broken connection is noticed and reported instead.
    ::signal(SIGPIPE, SIG_IGN);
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
    geometry_ = conn_->primary_geometry();
    keyboard_ = std::make_unique<WaylandKeyboard>();
    if (keyboard_->timer_fd() < 0) {
        *error = "no timer for repeating keys";
        return false;
    }
    cursor_ = std::make_unique<WaylandCursor>(conn_->compositor, conn_->shm, geometry_.scale().ceiling());
    attach_seat();
    // The seat's capabilities, then its keymap.
    if (wl_display_roundtrip(conn_->display()) < 0 || wl_display_flush(conn_->display()) < 0) {
        *error = conn_->why();
        return false;
    }
    return true;
}

WaylandDriver::~WaylandDriver() {
    while (!windows_.empty())
        destroy_window(windows_.begin()->first);
    for (const auto& [token, hwnd] : tokens_)
        xdg_activation_token_v1_destroy(token);
    cursor_.reset();
    if (pointer_ != nullptr)
        wl_pointer_destroy(pointer_);
    if (keyboard_device_ != nullptr)
        wl_keyboard_destroy(keyboard_device_);
    conn_.reset();
}

gfx::Framebuffer* WaylandDriver::surface(HWND top_level) {
    Window* w = find(top_level);
    return w != nullptr && w->fb ? w->fb.get() : nullptr;
}

void WaylandDriver::present(HWND top_level, const gfx::Region& damage) {
    Window* w = find(top_level);
    if (w == nullptr || !w->fb || lost_)
        return;
    w->pending.unite(damage);
    w->pending.intersect(w->fb->bounds());
    commit(*w);
    wl_display_flush(conn_->display());
}

void WaylandDriver::set_cursor(CursorShape shape) {
    if (shape == cursor_shape_)
        return;
    cursor_shape_ = shape;
    if (pointer_window_ != 0 && !lost_) {
        cursor_->show(pointer_, enter_serial_, shape);
        wl_display_flush(conn_->display());
    }
}

bool WaylandDriver::begin_host_move(HWND top_level) {
    Window* w = find(top_level);
    if (w == nullptr || w->toplevel == nullptr || conn_->seat == nullptr || button_serial_ == 0 ||
        !button_held_ || lost_)
        return false;
    move_pending_ = top_level;
    move_from_ = geometry_.to_platform(w->rect, pointer_x_, pointer_y_);
    return true;
}

bool WaylandDriver::begin_host_resize(HWND top_level, HostEdge edge) {
    Window* w = find(top_level);
    if (w == nullptr || w->toplevel == nullptr || conn_->seat == nullptr || button_serial_ == 0 ||
        !button_held_ || lost_)
        return false;
    xdg_toplevel_resize(w->toplevel, conn_->seat, button_serial_, xdg_resize_edge(edge));
    wl_display_flush(conn_->display());
    return true;
}

bool WaylandDriver::check_connection() {
    if (!lost_ && conn_->broken())
        report_lost(conn_->why());
    return !lost_;
}

// Runs the listeners of whatever has been read and hands out what they reported.
void WaylandDriver::dispatch(std::vector<InputEvent>& out) {
    if (wl_display_dispatch_pending(conn_->display()) < 0) {
        check_connection();
        return;
    }
    finish_batch();
    flush_presents();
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
    if (!lost_)
        wl_display_roundtrip(conn_->display());
}

std::size_t WaylandDriver::buffer_count(HWND top_level) const {
    const Window* w = find(top_level);
    return w != nullptr && w->buffers ? w->buffers->count() : 0;
}

bool WaylandDriver::is_popup_shown(HWND top_level) const {
    const Window* w = find(top_level);
    return w != nullptr && w->popup != nullptr;
}

WaylandDriver::Window* WaylandDriver::find(HWND hwnd) {
    const auto it = windows_.find(hwnd);
    return it != windows_.end() ? it->second.get() : nullptr;
}

const WaylandDriver::Window* WaylandDriver::find(HWND hwnd) const {
    const auto it = windows_.find(hwnd);
    return it != windows_.end() ? it->second.get() : nullptr;
}

WaylandDriver::Window* WaylandDriver::find_surface(const wl_surface* surface) {
    if (surface == nullptr)
        return nullptr;
    for (auto& [hwnd, w] : windows_) {
        if (w->surface == surface)
            return w.get();
    }
    return nullptr;
}

}  // namespace vwm
