/*
 * Runs the frame window: it measures the border, lays out title strip, menu bar and client, hands
 * activation and focus to the client, and turns system commands, keys and mouse messages into
 * state changes or tracking. FrameExtra holds the shared state, and child windows are looked up by
 * their FID_ ids when needed, so a frame may lack any of them. Layout and minimum size use the
 * same metrics and button width and have to stay in step. Tracking comes first in input handling:
 * its keys are taken before menus and accelerators see them.
 */
#include "controls/frame/window.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "controls/class_names.h"
#include "controls/frame/border_painting.h"
#include "controls/frame/buttons.h"
#include "controls/frame/metrics.h"
#include "controls/frame/states.h"
#include "controls/menu/menu.h"
#include "gfx/system_colors.h"

namespace vwm::controls {

void FrameExtra::dump(nlohmann::ordered_json& entry) const {
    entry["frame_flags"] = frame_flags;
    entry["state"] = state == FrameState::Minimized   ? "minimized"
                     : state == FrameState::Maximized ? "maximized"
                                                      : "normal";
    entry["has_icon"] = icon.has_value();
    if (icon_window)
        entry["icon_window"] = icon_window;
}

// The space the frame adds around its contents: the border on four sides and the title strip on
// top. The menu bar is not counted.
FrameInsets FrameExtra::decorations(const WindowManager& wm, const Window& w) const {
    const int border = frame_border_width(wm, w);
    FrameInsets insets{border, border, border, border};
    for (const USHORT id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX}) {
        if (wm.tree().child_by_id(w.handle, id)) {
            // Added once, whichever of the three is found first, because they share one strip.
            insets.top += FrameMetrics::for_font(wm.font()).title_height;
            break;
        }
    }
    return insets;
}

// Converts the saved rectangle by to / from; `from` must not be zero. The product is formed in
// double, so it cannot overflow an int, and halves round away from zero: 101 at 3 / 2 is 151.5 and
// becomes 152.
void FrameExtra::rescale(int to, int from) {
    const auto scale = [&](std::int32_t v) {
        return static_cast<std::int32_t>(std::lround(static_cast<double>(v) * to / from));
    };
    restore_rect =
        Rect{scale(restore_rect.x), scale(restore_rect.y), scale(restore_rect.cx), scale(restore_rect.cy)};
}

FrameExtra* frame_extra(WindowManager& wm, HWND hwnd) {
    Window* w = wm.find(hwnd);
    return w ? w->extra_as<FrameExtra>() : nullptr;
}

HWND frame_client(WindowManager& wm, HWND frame) {
    return wm.tree().child_by_id(frame, FID_CLIENT);
}

namespace {

// Either the creation flags or the frame style can ask for a border. If several are asked for,
// sizing wins over dialog and dialog over thin. Painting, layout and the sizing test all rely on
// this one choice.
BorderKind border_kind(const Window& frame) {
    const auto* extra = frame.extra_as<FrameExtra>();
    if (!extra)
        return BorderKind::None;
    if (extra->frame_flags & FCF_SIZEBORDER || extra->frame_style & FS_SIZEBORDER)
        return BorderKind::Sizing;
    if (extra->frame_flags & FCF_DLGBORDER || extra->frame_style & FS_DLGBORDER)
        return BorderKind::Dialog;
    if (extra->frame_flags & FCF_BORDER || extra->frame_style & FS_BORDER)
        return BorderKind::Thin;
    return BorderKind::None;
}

}  // namespace

int frame_border_width(const WindowManager& wm, const Window& frame) {
    const FrameMetrics m = FrameMetrics::for_font(wm.font());
    switch (border_kind(frame)) {
        case BorderKind::Sizing:
            return m.sizing_border;
        case BorderKind::Dialog:
            return m.dialog_border;
        case BorderKind::Thin:
            return m.thin_border;
        case BorderKind::None:
            break;
    }
    return 0;
}

namespace {

// The minimise and maximise buttons' width: a title strip's height each, for
// the font there is now (it may have been made anew since they were).
int buttons_width(const Window* buttons, const FrameMetrics& m) {
    const auto* extra = buttons ? buttons->extra_as<FrameButtonsExtra>() : nullptr;
    // One slot is the least, also when the window is missing or is not our own button class.
    return std::max(extra ? extra->count() * m.title_height : 0, m.title_height);
}

}  // namespace

bool frame_has_sizing_border(const Window& frame) {
    return border_kind(frame) == BorderKind::Sizing;
}

// The smallest size at which the strip and menu bar still fit; the client may shrink to nothing.
// With a strip 18 high, a border of 4, title, system menu and two buttons, the width is 8 + 36 +
// 18 + 36 = 98 and the height 8 + 18 = 26, or 44 with a menu bar.
Size frame_minimum_size(WindowManager& wm, HWND frame) {
    const Window* w = wm.find(frame);
    if (!w)
        return Size{};
    const FrameMetrics m = FrameMetrics::for_font(wm.font());
    const int border = frame_border_width(wm, *w);
    int strip = 0;
    int height = 2 * border;
    const HWND title = wm.tree().child_by_id(frame, FID_TITLEBAR);
    const HWND sysmenu = wm.tree().child_by_id(frame, FID_SYSMENU);
    const HWND minmax = wm.tree().child_by_id(frame, FID_MINMAX);
    if (title)
        strip += m.minimum_title_width();
    if (sysmenu)
        strip += m.title_height;
    if (const Window* mm = wm.find(minmax))
        strip += buttons_width(mm, m);
    if (title || sysmenu || minmax)
        height += m.title_height;
    if (wm.tree().child_by_id(frame, FID_MENU))
        height += m.menu_height;
    // A frame without any strip still keeps one title height of width inside its border.
    return Size{2 * border + std::max(strip, m.title_height), height};
}

// Works from the top down, with `top` as the upper edge of what is still free; y grows upwards. A
// frame 200 by 150 with border 4 and strip and menu 18 high has its strip at y 128, its menu at y
// 110 and a client of 192 by 106 at (4, 4).
void layout_frame(WindowManager& wm, HWND frame) {
    Window* w = wm.find(frame);
    if (!w)
        return;
    const FrameMetrics m = FrameMetrics::for_font(wm.font());
    const int border = frame_border_width(wm, *w);
    const Rect inner = w->local_rect().inset(border);
    int top = inner.top();
    const auto place = [&](HWND child, Rect r) {
        // Moves and sizes only; without SWP_ZORDER the 0 for the window to go behind has no
        // effect.
        if (child)
            wm.set_window_pos(child, 0, r, SWP_MOVE | SWP_SIZE);
    };
    const HWND title = wm.tree().child_by_id(frame, FID_TITLEBAR);
    const HWND sysmenu = wm.tree().child_by_id(frame, FID_SYSMENU);
    const HWND minmax = wm.tree().child_by_id(frame, FID_MINMAX);
    if (title || sysmenu || minmax) {
        const int y = top - m.title_height;
        int left = inner.x;
        int right = inner.right();
        if (sysmenu) {
            place(sysmenu, Rect{left, y, m.title_height, m.title_height});
            left += m.title_height;
        }
        if (minmax) {
            const int width = buttons_width(wm.find(minmax), m);
            place(minmax, Rect{right - width, y, width, m.title_height});
            right -= width;
        }
        // The title comes last because it takes what the system menu and the buttons leave. Its
        // width is held at 0 when the frame is too narrow for them.
        place(title, Rect{left, y, std::max(0, right - left), m.title_height});
        top = y;
    }
    if (const HWND menu = wm.tree().child_by_id(frame, FID_MENU)) {
        place(menu, Rect{inner.x, top - m.menu_height, inner.cx, m.menu_height});
        top -= m.menu_height;
    }
    if (const HWND client = frame_client(wm, frame)) {
        // The client fills the remainder, down to height 0 if strip and menu have used up the
        // frame.
        place(client, Rect{inner.x, inner.y, inner.cx, std::max(0, top - inner.y)});
    }
}

namespace {

void paint_frame(WindowManager& wm, HWND hwnd) {
    RECTL rcl{};
    const HPS hps = wm.painting().begin_paint(hwnd, &rcl);
    Window* w = wm.find(hwnd);
    if (auto p = wm.painting().painter(hps); p && w) {
        const Rect all = w->local_rect();
        p->fill_rect(all, gfx::sys_color(gfx::SysColor::DialogBackground));
        const FrameMetrics m = FrameMetrics::for_font(wm.font());
        paint_frame_border(*p, all,
                           BorderLook{border_kind(*w), frame_border_width(wm, *w), m.corner_zone(),
                                      wm.activation().active() == hwnd});
    }
    // Runs whether or not there was a painter, to close what begin_paint opened.
    wm.painting().end_paint(hps);
}

void on_activate(WindowManager& wm, HWND hwnd, MPARAM mp1, MPARAM mp2) {
    // The border and the title strip show whether the frame is active; the
    // client looks the same either way and is left alone.
    wm.painting().invalidate_window(hwnd, false);
    for (const USHORT id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX}) {
        if (const HWND part = wm.tree().child_by_id(hwnd, id))
            wm.painting().invalidate_window(part, true);
    }
    FrameExtra* extra = frame_extra(wm, hwnd);
    const HWND client = frame_client(wm, hwnd);
    // The low half of mp1 is zero when the frame loses activation.
    if (!SHORT1FROMMP(mp1)) {
        // Closing the menus comes first, as it tells which window had the focus before they took
        // it. That window, not a menu, is the one to remember.
        const HWND before_menus = close_frame_menus(wm, hwnd);
        if (extra) {
            // The focus to give back on the next activation; keyboard moving or sizing ends.
            if (extra->tracking.kind == TrackKind::KeyboardMove ||
                extra->tracking.kind == TrackKind::KeyboardSize) {
                // While the keyboard moves or sizes, the focus is on the frame itself, so the
                // window saved at the start is remembered. It is read before end_tracking below
                // closes the session.
                extra->focus_child = extra->tracking.saved_focus;
            } else if (before_menus) {
                extra->focus_child = before_menus;
            } else if (wm.activation().focus() && wm.tree().is_ancestor(hwnd, wm.activation().focus())) {
                extra->focus_child = wm.activation().focus();
            }
            end_tracking(wm, hwnd);
        }
        if (client)
            wm.send(client, WM_ACTIVATE, mp1, mp2);
        return;
    }
    // The client hears of the activation before it receives the focus.
    if (client)
        wm.send(client, WM_ACTIVATE, mp1, mp2);
    // The client has just run its own handler and may have activated another window; taking the
    // focus now would steal it back.
    if (wm.activation().active() != hwnd)
        return;
    // The remembered window may have been destroyed meanwhile, hence the lookup. The client is
    // next in line, then the frame itself.
    HWND target = extra && extra->focus_child && wm.find(extra->focus_child) ? extra->focus_child : client;
    if (!target)
        target = hwnd;
    // A focus already inside the frame is left where it is, unless it was left on the menus.
    if (!(wm.activation().focus() && wm.tree().is_ancestor(hwnd, wm.activation().focus())) ||
        focus_left_on_menus(wm, hwnd))
        wm.activation().set_focus(target);
}

void on_system_command(WindowManager& wm, HWND hwnd, USHORT command) {
    switch (command) {
        case SC_CLOSE: {
            // The frame's Close command is a WM_CLOSE for its client.
            const HWND client = frame_client(wm, hwnd);
            // Without a client the frame gets the WM_CLOSE itself.
            wm.post(client ? client : hwnd, WM_CLOSE, 0, 0);
            break;
        }
        case SC_MINIMIZE:
            // False means that a frame that was hidden gets no icon on the desktop.
            minimize_frame(wm, hwnd, false);
            break;
        case SC_MAXIMIZE:
            maximize_frame(wm, hwnd);
            break;
        case SC_RESTORE:
            restore_frame(wm, hwnd);
            break;
        case SC_MOVE:
            begin_keyboard_move(wm, hwnd);
            break;
        case SC_SIZE:
            begin_keyboard_size(wm, hwnd);
            break;
        default:
            break;
    }
}

Point local_point(MPARAM mp1) {
    return Point{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

// Separates a drag from keyboard tracking: a drag follows the pointer and ends with the button's
// release, while keyboard tracking ignores both.
bool mouse_tracking(WindowManager& wm, HWND hwnd) {
    const FrameExtra* extra = frame_extra(wm, hwnd);
    return extra &&
           (extra->tracking.kind == TrackKind::MouseMove || extra->tracking.kind == TrackKind::MouseSize);
}

}  // namespace

MRESULT frame_window_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (!wm)
        return 0;
    // Keyboard moving and sizing own every key until Enter or Escape.
    if (msg == WM_CHAR && tracking_key(*wm, hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2)))
        return 1;
    switch (msg) {
        case WM_PAINT:
            paint_frame(*wm, hwnd);
            return 0;
        case WM_SIZE:
            // The children are placed anew on each size change; nothing else in this procedure
            // does it.
            layout_frame(*wm, hwnd);
            return 0;
        case WM_ACTIVATE:
            on_activate(*wm, hwnd, mp1, mp2);
            return 0;
        case WM_SETFOCUS:
            // Keyboard tracking ends when the focus goes elsewhere.
            if (!SHORT1FROMMP(mp2) && frame_is_tracking(*wm, hwnd) && !mouse_tracking(*wm, hwnd)) {
                end_tracking(*wm, hwnd);
            }
            return 0;
        case WM_SYSCOMMAND:
            on_system_command(*wm, hwnd, SHORT1FROMMP(mp1));
            return 0;
        case WM_CHAR: {
            // Menus get the key before Alt+F4 is looked at, so a key they use never closes the
            // frame.
            if (menu_handle_frame_key(*wm, hwnd, mp1, mp2))
                return 1;
            const USHORT flags = SHORT1FROMMP(mp1);
            const USHORT vk = SHORT2FROMMP(mp2);
            if ((flags & KC_ALT) && (flags & KC_VIRTUALKEY) && vk == VK_F4) {
                wm->post(hwnd, WM_SYSCOMMAND, SC_CLOSE, CMDSRC_ACCELERATOR);
                return 1;
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (mouse_tracking(*wm, hwnd)) {
                // Uses the screen position, since the frame moves during the drag and a point
                // relative to it would shift along with it.
                track_pointer(*wm, hwnd, wm->input().mouse_position());
            } else if (!frame_is_tracking(*wm, hwnd)) {
                wm->set_cursor(frame_cursor_at(*wm, hwnd, local_point(mp1)));
            }
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            // A click while the keyboard moves or sizes the frame keeps the new place.
            if (frame_is_tracking(*wm, hwnd)) {
                end_tracking(*wm, hwnd);
            } else {
                begin_mouse_size(*wm, hwnd, local_point(mp1));
            }
            return 0;
        case WM_BUTTON1UP:
            if (mouse_tracking(*wm, hwnd))
                end_tracking(*wm, hwnd);
            return 0;
        case WM_DESTROY:
            if (FrameExtra* extra = frame_extra(*wm, hwnd); extra && extra->icon_window) {
                const HWND icon = extra->icon_window;
                // Cleared before the icon is destroyed: the icon's own WM_DESTROY looks at this
                // field, and the frame must not keep the handle of a window that is going away.
                extra->icon_window = 0;
                wm->destroy_window(icon);
            }
            return 0;
        default:
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace vwm::controls
