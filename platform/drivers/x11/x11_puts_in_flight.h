// Which image puts the server has carried out. A shared-memory put makes
// the server read our segment when it gets to the request, not when we send
// it: until then the pixels must stay as they were. Each such put asks for
// a completion event, and every event names the last request the server had
// carried out when it sent it, so each one moves the mark.
//
// The puts of each window are also kept until the server has carried them
// out, so that an exposure can be told apart from one that a later put has
// already repaired (the first frame after a map, a resize).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <map>

#include "base/geometry.h"
#include "gfx/region.h"

namespace vwm {

class X11PutsInFlight {
  public:
    // A put of `area` (surface coordinates: origin at the window's
    // lower-left corner, y upward) to `window` was sent as request
    // `sequence`; `reads_memory`: from a shared segment.
    void sent(xcb_window_t window, std::uint32_t sequence, const Rect& area, bool reads_memory);
    // The server has carried out every request up to `sequence` (an event
    // or reply says so, perhaps one read ahead of those handled).
    void carried_out(std::uint32_t sequence);
    // An event sent after request `sequence` was handled: exposures still to
    // come were lost later, so puts up to it repair none of them.
    void handled(std::uint32_t sequence);
    // Whether request `sequence` may not have been carried out yet.
    bool pending(std::uint32_t sequence) const;
    // Whether the server may still read the segment behind `area` of the
    // window's pixels (all of them when null).
    bool reading(xcb_window_t window, const gfx::Region* area) const;
    // What of `exposed` (surface coordinates) is still lost, when the server
    // lost it after carrying out request `sequence`: puts sent after that
    // repaired their part.
    gfx::Region unrepaired(xcb_window_t window, std::uint32_t sequence, const gfx::Region& exposed) const;
    // Whether a put to `window` was sent after request `sequence`.
    bool sent_after(xcb_window_t window, std::uint32_t sequence) const;
    void forget(xcb_window_t window);

    // Wraps like the protocol's sequence numbers: true when a is later than b.
    static bool later(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

  private:
    struct Put {
        std::uint32_t sequence;
        Rect area;
        bool reads_memory;
    };
    // Enough for any burst; older puts the server has carried out are
    // dropped, which can only make an exposure be answered once more than
    // needed.
    static constexpr std::size_t kMaxPerWindow = 64;

    std::map<xcb_window_t, std::deque<Put>> puts_;
    std::uint32_t done_ = 0;
    bool any_done_ = false;
};

}  // namespace vwm
