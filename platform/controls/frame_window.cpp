/*
 * Handles the messages of a frame that has a border, a title strip, a menu bar and a client, but
 * no moving or sizing by hand. Sizes come from the font through FrameMetrics, and both layout and
 * painting take the border width from the same function. Activation passes through to the client,
 * with the focused child remembered in FrameExtra between losing activation and regaining it.
 * Closing, by command or by Alt+F4, ends as a WM_CLOSE posted to the client.
 */
#include "controls/frame_window.h"

#include "controls/class_names.h"
#include "controls/frame_metrics.h"
#include "gfx/system_colors.h"

namespace vwm::controls {

void FrameExtra::dump(nlohmann::ordered_json& entry) const {
    entry["frame_flags"] = frame_flags;
    entry["state"] = state == FrameState::Minimized ? "minimized" : state == FrameState::Maximized ? "maximized"
                                                                                                  : "normal";
    entry["has_icon"] = icon.has_value();
}

FrameExtra* frame_extra(WindowManager& wm, HWND hwnd) {
    Window* w = wm.find(hwnd);
    return w ? w->extra_as<FrameExtra>() : nullptr;
}

HWND frame_client(WindowManager& wm, HWND frame) { return wm.child_by_id(frame, FID_CLIENT); }

int frame_border_width(const WindowManager& wm, const Window& frame) {
    const auto* extra = frame.extra_as<FrameExtra>();
    if (!extra) return 0;
    const FrameMetrics m = FrameMetrics::for_font(wm.font());
    // The order decides when several bits are set: sizing wins over dialog, and dialog over thin,
    // whether the bit comes from the flags or the style.
    if (extra->frame_flags & FCF_SIZEBORDER || extra->frame_style & FS_SIZEBORDER) return m.sizing_border;
    if (extra->frame_flags & FCF_DLGBORDER || extra->frame_style & FS_DLGBORDER) return m.dialog_border;
    if (extra->frame_flags & FCF_BORDER || extra->frame_style & FS_BORDER) return m.thin_border;
    return 0;
}

// Works from the top edge down, as y grows upwards. With a font height of 14 both strips are 20
// high; in a 300 by 200 frame with the sizing border of 4, top is 196, the title lies at y 176,
// the menu at 156, and the client fills 4 to 156, 152 high.
void layout_frame(WindowManager& wm, HWND frame) {
    Window* w = wm.find(frame);
    if (!w) return;
    const FrameMetrics m = FrameMetrics::for_font(wm.font());
    const int border = frame_border_width(wm, *w);
    const Rect inner = w->local_rect().inset(border);
    int top = inner.top();
    const auto place = [&](HWND child, Rect r) {
        if (child) wm.set_window_pos(child, 0, r, SWP_MOVE | SWP_SIZE);
    };
    const HWND title = wm.child_by_id(frame, FID_TITLEBAR);
    const HWND sysmenu = wm.child_by_id(frame, FID_SYSMENU);
    const HWND minmax = wm.child_by_id(frame, FID_MINMAX);
    if (title || sysmenu || minmax) {
        const int y = top - m.title_height;
        int left = inner.x;
        int right = inner.right();
        if (sysmenu) {
            place(sysmenu, Rect{left, y, m.title_height, m.title_height});
            left += m.title_height;
        }
        if (minmax) {
            const Window* mm = wm.find(minmax);
            // The buttons keep the width they have now, but never get less than one title height.
            const int width = mm ? std::max(mm->rect.cx, m.title_height) : m.title_height;
            place(minmax, Rect{right - width, y, width, m.title_height});
            right -= width;
        }
        // Clamped at 0 for a frame narrower than its buttons, as the client's height is below for
        // one too low for its strips.
        place(title, Rect{left, y, std::max(0, right - left), m.title_height});
        top = y;
    }
    if (const HWND menu = wm.child_by_id(frame, FID_MENU)) {
        place(menu, Rect{inner.x, top - m.menu_height, inner.cx, m.menu_height});
        top -= m.menu_height;
    }
    if (const HWND client = frame_client(wm, frame)) {
        place(client, Rect{inner.x, inner.y, inner.cx, std::max(0, top - inner.y)});
    }
}

namespace {

// Drawn in layers: background, then the border in the active or inactive colour, then the raised
// edge. Reversing them would hide the earlier ones.
void paint_frame(WindowManager& wm, HWND hwnd) {
    RECTL rcl{};
    const HPS hps = wm.begin_paint(hwnd, &rcl);
    Window* w = wm.find(hwnd);
    if (auto p = wm.painter(hps); p && w) {
        const int border = frame_border_width(wm, *w);
        const Rect all = w->local_rect();
        p->fill_rect(all, gfx::sys_color(gfx::SysColor::DialogBackground));
        if (border > 0) {
            const bool active = wm.active() == hwnd;
            p->frame_rect(all, gfx::sys_color(active ? gfx::SysColor::FrameActive : gfx::SysColor::Frame), border);
            // The edge is 1 pixel wide, so on a thin border it would cover the colour that shows
            // activation.
            if (border > 1) {
                p->draw_3d_edge(all, gfx::sys_color(gfx::SysColor::ButtonLight),
                                gfx::sys_color(gfx::SysColor::ButtonDark), 1);
            }
        }
    }
    wm.end_paint(hps);
}

}  // namespace

MRESULT frame_window_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (!wm) return 0;
    switch (msg) {
        case WM_PAINT:
            paint_frame(*wm, hwnd);
            return 0;
        case WM_SIZE:
            layout_frame(*wm, hwnd);
            return 0;
        case WM_ACTIVATE: {
            // The border and title bar show whether the frame is active.
            wm->invalidate_window(hwnd, false);
            if (const HWND title = wm->child_by_id(hwnd, FID_TITLEBAR)) wm->invalidate_window(title, true);
            // The client hears of the activation before it gets the focus.
            if (const HWND client = frame_client(*wm, hwnd)) wm->send(client, WM_ACTIVATE, mp1, mp2);
            if (SHORT1FROMMP(mp1)) {
                FrameExtra* extra = frame_extra(*wm, hwnd);
                // A remembered child is used only if it still exists; otherwise the client gets
                // the focus, or the frame when it has no client.
                HWND target = extra && extra->focus_child && wm->find(extra->focus_child) ? extra->focus_child
                                                                                           : frame_client(*wm, hwnd);
                if (!target) target = hwnd;
                // If the client has already put the focus somewhere inside the frame, that choice
                // is kept.
                if (!(wm->focus() && wm->is_ancestor(hwnd, wm->focus()))) wm->set_focus(target);
            } else if (FrameExtra* extra = frame_extra(*wm, hwnd)) {
                // Read after the client has handled the deactivation, so a focus change it made is
                // what gets remembered. A focus outside the frame leaves the old value.
                if (wm->focus() && wm->is_ancestor(hwnd, wm->focus())) extra->focus_child = wm->focus();
            }
            return 0;
        }
        case WM_SYSCOMMAND:
            if (SHORT1FROMMP(mp1) == SC_CLOSE) {
                // The frame's Close command is a WM_CLOSE for its client.
                const HWND client = frame_client(*wm, hwnd);
                // Posted, so the command returns before the client acts on it; without a client
                // the frame receives the message.
                wm->post(client ? client : hwnd, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_CHAR: {
            const USHORT flags = SHORT1FROMMP(mp1);
            const USHORT vk = SHORT2FROMMP(mp2);
            // The code in vk counts only when KC_VIRTUALKEY is set. The key goes through
            // WM_SYSCOMMAND, so it closes the same way as the command does.
            if ((flags & KC_ALT) && (flags & KC_VIRTUALKEY) && vk == VK_F4) {
                wm->post(hwnd, WM_SYSCOMMAND, SC_CLOSE, CMDSRC_ACCELERATOR);
                return 1;
            }
            return 0;
        }
        default:
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace vwm::controls
