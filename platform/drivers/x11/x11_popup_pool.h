// Pull-downs and other popups open and close all the time. A closed popup's
// X window, its graphics context and its pixels (with their shared segment)
// are kept for the next one, so that opening a menu costs no new window, no
// new segment and no round trip to the server.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "drivers/x11/x11_surface.h"

namespace vwm {

class X11PopupPool {
  public:
    struct Entry {
        xcb_window_t id = 0;
        xcb_gcontext_t gc = 0;
        std::unique_ptr<X11Surface> surface;  // may be null: the popup was never shown
        // What its window says already, so that the next popup sends only what differs.
        std::string title;
        xcb_window_t transient_for = 0;
        xcb_cursor_t cursor = 0;
    };
    // A menu, its submenu and the system menu are open at most together.
    static constexpr std::size_t kMaxKept = 3;

    // Keeps an unmapped popup; false (and nothing kept) when the pool is full.
    bool keep(Entry& entry);
    // A kept popup for a new one of `size`: one whose memory holds that size
    // if there is one, else the largest.
    std::optional<Entry> take(Size size);
    // Everything kept, for the driver to destroy.
    std::vector<Entry> release_all();
    // A kept window another client destroyed is dropped.
    void forget(xcb_connection_t* c, xcb_window_t id);
    std::size_t size() const { return kept_.size(); }

  private:
    std::vector<Entry> kept_;
};

}  // namespace vwm
