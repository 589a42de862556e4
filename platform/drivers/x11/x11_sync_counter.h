// _NET_WM_SYNC_REQUEST: a window manager that resizes a window asks for a
// number first, then configures the window, and waits to go on until the
// window's counter (an X SYNC counter named on the window) shows that
// number, that is until the window has drawn itself at its new size. So
// each step of a resize is drawn once, and the manager never runs ahead of
// what the window shows.
#pragma once

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace vwm {

class X11SyncCounter {
  public:
    // A counter of its own on the server, starting at 0.
    explicit X11SyncCounter(xcb_connection_t* c);
    ~X11SyncCounter();
    X11SyncCounter(const X11SyncCounter&) = delete;
    X11SyncCounter& operator=(const X11SyncCounter&) = delete;

    xcb_sync_counter_t id() const { return id_; }

    // The manager's request, with the number it waits for (two 32-bit
    // halves of a client message, low first).
    void requested(std::uint32_t low, std::uint32_t high);
    // A configure notice came after the request: the next frame is the one
    // the manager waits for.
    void configured();
    // The window has drawn what it had to: the counter goes to the number
    // once a configure came after the request. True when it was set.
    bool drawn();
    bool waiting() const { return value_.has_value(); }

  private:
    xcb_connection_t* c_;
    xcb_sync_counter_t id_;
    std::optional<std::uint64_t> value_;
    bool configured_ = false;
};

}  // namespace vwm
