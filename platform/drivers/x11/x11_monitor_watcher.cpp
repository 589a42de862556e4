// The monitors and the work area at run time. RandR tells of every change
// of the screen, an output or a monitor, and the root of a change of
// _NET_WORKAREA; once a batch of events is handled the monitors are read
// again (one round trip, only after a change). The platform's screen is
// the primary monitor: when it changes the core hears HostScreen, and every
// window its new place in the platform's coordinates (it has not moved on
// the root). A maximised frame is refitted to the work area of its own
// monitor, or of the primary when its own was turned off.
#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>

#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {

X11Driver::MonitorQueries X11Driver::ask_monitors() {
    xcb_connection_t* c = conn_->get();
    MonitorQueries asked;
    if (!randr_asked_) {
        randr_asked_ = true;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
        if (ext != nullptr && ext->present) {
            asked.version = xcb_randr_query_version(c, 1, 5);
            randr_event_base_ = ext->first_event;
            xcb_randr_select_input(c, conn_->root(),
                                   XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE);
            randr_ = true;
            // Asked along with the version: a server without RandR 1.5 answers
            // it with an error, which is read and dropped.
            asked.monitors = xcb_randr_get_monitors(c, conn_->root(), 1);
        }
    } else if (randr_monitors_) {
        asked.monitors = xcb_randr_get_monitors(c, conn_->root(), 1);
    }
    asked.root = xcb_get_geometry(c, conn_->root());
    return asked;
}

void X11Driver::read_monitors(const MonitorQueries& asked) {
    xcb_connection_t* c = conn_->get();
    if (asked.version) {
        xcb_randr_query_version_reply_t* version = xcb_randr_query_version_reply(c, *asked.version, nullptr);
        randr_monitors_ =
            version != nullptr &&
            (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 5));
        std::free(version);
    }
    const xcb_screen_t& screen = conn_->screen();
    root_rect_ = XRect{0, 0, screen.width_in_pixels, screen.height_in_pixels};
    if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, asked.root, nullptr)) {
        root_rect_ = XRect{0, 0, g->width, g->height};
        std::free(g);
    }
    std::vector<XMonitor> found;
    if (asked.monitors) {
        xcb_generic_error_t* error = nullptr;
        xcb_randr_get_monitors_reply_t* reply = xcb_randr_get_monitors_reply(c, *asked.monitors, &error);
        std::free(error);
        if (reply != nullptr && randr_monitors_) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem > 0;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t& m = *it.data;
                found.push_back(XMonitor{m.name, XRect{m.x, m.y, m.width, m.height}, m.primary != 0});
            }
        }
        std::free(reply);
    }
    monitors_ = usable_monitors(found);
    geometry_ = X11Geometry(primary_rect(monitors_, root_rect_));
}

std::optional<XRect> X11Driver::read_net_work_area() const {
    if (!manager_running_)
        return std::nullopt;  // a property left behind by a manager that ended says nothing
    xcb_connection_t* c = conn_->get();
    const X11Atoms& a = conn_->atoms();
    // Both asked at once: one round trip.
    constexpr std::uint32_t kMaxDesktops = 64;
    const auto desktop_cookie =
        xcb_get_property(c, 0, conn_->root(), a._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 0, 1);
    const auto area_cookie =
        xcb_get_property(c, 0, conn_->root(), a._NET_WORKAREA, XCB_ATOM_CARDINAL, 0, 4 * kMaxDesktops);
    std::uint32_t desktop = 0;
    if (xcb_get_property_reply_t* r = xcb_get_property_reply(c, desktop_cookie, nullptr)) {
        if (r->format == 32 && xcb_get_property_value_length(r) >= 4)
            desktop = *static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        std::free(r);
    }
    std::optional<XRect> out;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, area_cookie, nullptr);
    if (reply != nullptr && reply->format == 32) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        const std::uint32_t desktops =
            static_cast<std::uint32_t>(std::max(0, xcb_get_property_value_length(reply))) / 16;
        if (desktop >= desktops)
            desktop = 0;  // a desktop the list does not reach: the first one's
        if (desktops > 0) {
            v += 4 * desktop;
            // Values beyond what X coordinates can be are cut.
            const auto clamp = [](std::uint32_t x) {
                return static_cast<std::int32_t>(std::min<std::uint32_t>(x, 65535));
            };
            const XRect r{clamp(v[0]), clamp(v[1]), clamp(v[2]), clamp(v[3])};
            if (r.width > 0 && r.height > 0)
                out = r;
        }
    }
    std::free(reply);
    return out;
}

bool X11Driver::on_randr_event(const xcb_generic_event_t& e) {
    const std::uint8_t type = e.response_type & 0x7F;
    if (!randr_ || (type != randr_event_base_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY &&
                    type != randr_event_base_ + XCB_RANDR_NOTIFY))
        return false;
    screen_dirty_ = true;
    return true;
}

void X11Driver::follow_screen_changes(std::vector<InputEvent>& out) {
    screen_dirty_ = false;
    work_area_.reset();
    const std::vector<XMonitor> before = monitors_;
    const XRect old_screen = geometry_.monitor();
    read_monitors(ask_monitors());
    const bool screen_changed = geometry_.monitor() != old_screen;
    if (screen_changed)
        out.push_back(event(InputKind::HostScreen, 0));
    const std::optional<XRect> area = read_net_work_area();
    for (auto& [hwnd, tl] : windows_) {
        if (tl->is_gone())
            continue;
        if (tl->maximized() && tl->role() == TopLevelRole::Frame && tl->shown() && !tl->iconic()) {
            const XRect target = refit_maximised(tl->believed(), before, monitors_, root_rect_, area);
            if (target != tl->believed()) {
                tl->refit(target);
                InputEvent ev = event(InputKind::HostConfigure, hwnd);
                ev.rect = geometry_.to_platform(target);
                out.push_back(ev);
                continue;
            }
        }
        if (screen_changed) {
            InputEvent ev = event(InputKind::HostConfigure, hwnd);
            ev.rect = geometry_.to_platform(tl->believed());
            out.push_back(ev);
        }
    }
}

Rect X11Driver::read_work_area() const {
    const Rect screen{0, 0, geometry_.screen().cx, geometry_.screen().cy};
    const Rect area =
        geometry_.to_platform(work_area_on(geometry_.monitor(), read_net_work_area())).intersect(screen);
    return area.empty() ? screen : area;
}

Rect X11Driver::work_area() const {
    if (!work_area_)
        work_area_ = read_work_area();
    return *work_area_;
}

}  // namespace vwm
