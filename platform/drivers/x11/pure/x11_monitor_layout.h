// The monitors of the X screen as RandR describes them, and the choices
// made from them: which one is the platform's screen (the primary), where a
// maximised frame goes on each, and which monitor a window stands on.
// Pure: x11_monitor_watcher reads the monitors from the server.
#pragma once

#include <xcb/xproto.h>

#include <optional>
#include <vector>

#include "drivers/x11/pure/x11_geometry.h"

namespace vwm {

struct XMonitor {
    xcb_atom_t name = 0;  // RandR's name for it, the same while it exists
    XRect rect;           // root coordinates
    bool primary = false;
    friend bool operator==(const XMonitor&, const XMonitor&) = default;
};

// Monitors that can hold windows: a monitor without area is none.
std::vector<XMonitor> usable_monitors(const std::vector<XMonitor>& monitors);

// The primary monitor, else the first; the whole root when there is none.
XRect primary_rect(const std::vector<XMonitor>& monitors, const XRect& root);

// The monitor `r` overlaps most, if any.
std::optional<XMonitor> monitor_under(const std::vector<XMonitor>& monitors, const XRect& r);

// A maximised frame's place on `monitor`: the monitor, less what the
// desktop keeps for panels where the work area says so.
XRect work_area_on(const XRect& monitor, const std::optional<XRect>& work_area);

// Where a maximised frame at `frame` goes after the monitors changed from
// `before` to `after`: its own monitor as it is now, or the primary when
// its own was turned off.
XRect refit_maximised(const XRect& frame, const std::vector<XMonitor>& before,
                      const std::vector<XMonitor>& after, const XRect& root,
                      const std::optional<XRect>& work_area);

}  // namespace vwm
