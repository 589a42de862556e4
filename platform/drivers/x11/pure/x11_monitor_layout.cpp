/*
 * Picks the monitor and the area that a maximised frame should fill when the monitor layout
 * changes. Monitors without area are dropped first, and the choice then falls from the frame's own
 * monitor to the primary one, and to the root rectangle when none is usable. The chosen rectangle
 * is finally cut to the work area.
 */
#include "drivers/x11/pure/x11_monitor_layout.h"

#include <algorithm>
#include <cstdint>

namespace vwm {
namespace {

std::int64_t overlap(const XRect& a, const XRect& b) {
    // Edges are added in 64 bits, so a far-off rectangle cannot wrap. A negative extent means a
    // gap between the two and counts as no overlap.
    const std::int64_t w =
        std::min<std::int64_t>(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width) - std::max(a.x, b.x);
    const std::int64_t h =
        std::min<std::int64_t>(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height) -
        std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

XRect intersection(const XRect& a, const XRect& b) {
    const std::int32_t x = std::max(a.x, b.x);
    const std::int32_t y = std::max(a.y, b.y);
    const std::int32_t right = std::min(a.x + a.width, b.x + b.width);
    const std::int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    return XRect{x, y, std::max(0, right - x), std::max(0, bottom - y)};
}

}  // namespace

std::vector<XMonitor> usable_monitors(const std::vector<XMonitor>& monitors) {
    std::vector<XMonitor> out;
    std::copy_if(monitors.begin(), monitors.end(), std::back_inserter(out),
                 [](const XMonitor& m) { return m.rect.width > 0 && m.rect.height > 0; });
    return out;
}

XRect primary_rect(const std::vector<XMonitor>& monitors, const XRect& root) {
    const std::vector<XMonitor> usable = usable_monitors(monitors);
    if (usable.empty())
        return root;
    const auto primary =
        std::find_if(usable.begin(), usable.end(), [](const XMonitor& m) { return m.primary; });
    // The order of the list matters when no monitor is flagged primary: the first usable one
    // stands in.
    return primary != usable.end() ? primary->rect : usable.front().rect;
}

std::optional<XMonitor> monitor_under(const std::vector<XMonitor>& monitors, const XRect& r) {
    std::optional<XMonitor> best;
    std::int64_t best_area = 0;
    for (const XMonitor& m : usable_monitors(monitors)) {
        const std::int64_t area = overlap(m.rect, r);
        // Strictly greater, so equal shares keep the earlier monitor and a rectangle that touches
        // none gives nullopt.
        if (area > best_area) {
            best = m;
            best_area = area;
        }
    }
    return best;
}

XRect work_area_on(const XRect& monitor, const std::optional<XRect>& work_area) {
    if (!work_area)
        return monitor;
    // A 1920x1080 monitor at 0,0 with a work area of 3840x1050 at 0,30 leaves 1920x1050 at 0,30.
    const XRect area = intersection(monitor, *work_area);
    // A work area that leaves nothing of the monitor says nothing of it.
    return area.width > 0 && area.height > 0 ? area : monitor;
}

XRect refit_maximised(const XRect& frame, const std::vector<XMonitor>& before,
                      const std::vector<XMonitor>& after, const XRect& root,
                      const std::optional<XRect>& work_area) {
    const std::vector<XMonitor> now = usable_monitors(after);
    // A frame whose old monitor is gone skips the else branch and goes to the primary one; what
    // now lies under it counts only if it was on no monitor before.
    if (const auto own = monitor_under(before, frame)) {
        // Matched by name, because the monitor's position or size may be what changed.
        const auto still =
            std::find_if(now.begin(), now.end(), [&](const XMonitor& m) { return m.name == own->name; });
        if (still != now.end())
            return work_area_on(still->rect, work_area);
    } else if (const auto under = monitor_under(now, frame)) {
        return work_area_on(under->rect, work_area);
    }
    return work_area_on(primary_rect(now, root), work_area);
}

}  // namespace vwm
