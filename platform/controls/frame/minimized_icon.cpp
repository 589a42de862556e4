/*
 * Stands in for a minimised frame on the desktop: finds a free place, paints the picture and
 * label, and passes commands on to the frame. The window keeps the frame's handle in
 * MinimizedIconExtra, and the frame keeps the icon's in FrameExtra::icon_window, so either can go
 * first and each lookup has to allow for a missing partner. Restore and close are posted to the
 * frame as WM_SYSCOMMAND; the state changes themselves happen there.
 */
#include "controls/frame/minimized_icon.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "controls/class_names.h"
#include "controls/frame/metrics.h"
#include "controls/frame/title_bar.h"
#include "controls/frame/window.h"
#include "gfx/system_colors.h"

namespace vwm::controls {
namespace {

using gfx::sys_color;
using gfx::SysColor;

constexpr int kGap = 8;         // between icons and from the screen's edges
constexpr int kIconWidth = 88;  // room for a short title under the picture
constexpr int kLabelPadding = 2;

Size icon_window_size(const WindowManager& wm) {
    const FrameMetrics m = FrameMetrics::for_font(wm.font());
    // Padding lies above and below both picture and label: with a font 12 high and a 32 pixel
    // picture, 32 + 4 + 12 + 4 = 52.
    return Size{kIconWidth, m.icon_size + 2 * kLabelPadding + wm.font().height() + 2 * kLabelPadding};
}

// Looks at icon windows alone, so an ordinary window covering the place does not block it. An icon
// lying partly over a slot takes it.
bool slot_taken(WindowManager& wm, Rect slot) {
    for (HWND h : wm.tree().top_level_windows()) {
        const Window* w = wm.find(h);
        if (w && w->extra_as<MinimizedIconExtra>() && w->rect.intersect(slot).cx > 0)
            return true;
    }
    return false;
}

// Left to right along the bottom, then the row above.
Rect free_slot(WindowManager& wm) {
    const Size size = icon_window_size(wm);
    const Size screen = wm.screen_size();
    // On a screen 1024 wide this is 1016 / 96 = 10 icons. The minimum of 1 keeps the division and
    // remainder below from dividing by zero on a very narrow screen.
    const int per_row = std::max(1, (screen.cx - kGap) / (size.cx + kGap));
    for (int i = 0; i < 256; ++i) {
        // The origin is at the bottom left, so higher rows have larger y. With 10 per row and
        // icons 52 high, slot 10 is the first of the second row, at x 8 and y 68.
        const Rect slot{kGap + (i % per_row) * (size.cx + kGap), kGap + (i / per_row) * (size.cy + kGap),
                        size.cx, size.cy};
        if (!slot_taken(wm, slot))
            return slot;
    }
    // After 256 taken slots the icon goes on top of the first one rather than not being shown.
    return Rect{kGap, kGap, size.cx, size.cy};
}

// Gives 0 both for a window that is no icon and for an icon whose frame no longer exists.
HWND frame_of(WindowManager& wm, HWND hwnd) {
    const Window* w = wm.find(hwnd);
    const auto* extra = w ? w->extra_as<MinimizedIconExtra>() : nullptr;
    return extra && wm.find(extra->frame) ? extra->frame : 0;
}

// A small raised square with the title's first letter, for frames without an icon.
void paint_placeholder(gfx::Painter& p, Rect r, std::string_view title) {
    p.fill_rect(r, sys_color(SysColor::ButtonFace));
    p.draw_3d_edge(r, sys_color(SysColor::ButtonLight), sys_color(SysColor::ButtonDark), 1);
    // A title strip 6 high just inside the top edge; the letter is centred in what remains below
    // it.
    const Rect strip{r.x + 1, r.top() - 7, r.cx - 2, 6};
    p.fill_rect(strip, sys_color(SysColor::ActiveTitle));
    const std::string letter = title.empty() ? std::string("?") : std::string(title.substr(0, 1));
    p.draw_text_in_rect(Rect{r.x, r.y, r.cx, r.cy - 7}, letter, sys_color(SysColor::ButtonText),
                        DT_CENTER | DT_VCENTER);
}

void paint_icon(WindowManager& wm, HWND hwnd) {
    RECTL rcl{};
    const HPS hps = wm.painting().begin_paint(hwnd, &rcl);
    const Window* w = wm.find(hwnd);
    const FrameExtra* frame = frame_extra(wm, frame_of(wm, hwnd));
    if (auto p = wm.painting().painter(hps); p && w) {
        const FrameMetrics m = FrameMetrics::for_font(wm.font());
        const Rect all = w->local_rect();
        p->fill_rect(all, sys_color(SysColor::Desktop));
        // Measured down from the top; the label gets the rest. In a window 88 by 52 the picture
        // starts at x 28, y 18 and the label is 16 high.
        const Rect picture{(all.cx - m.icon_size) / 2, all.top() - kLabelPadding - m.icon_size, m.icon_size,
                           m.icon_size};
        if (frame && frame->icon) {
            p->draw_icon(*frame->icon, picture);
        } else {
            paint_placeholder(*p, picture, w->text);
        }
        const Rect label{0, 0, all.cx, picture.y - kLabelPadding};
        const bool active = wm.activation().active() == hwnd;
        if (active)
            p->fill_rect(label, sys_color(SysColor::ActiveTitle));
        // Written as the title bar writes it: a title too long for the label keeps its beginning readable.
        draw_title_text(*p, wm.font(), Rect{kLabelPadding, 0, label.cx - 2 * kLabelPadding, label.cy},
                        w->text, sys_color(active ? SysColor::ActiveTitleText : SysColor::IconLabelText));
    }
    wm.painting().end_paint(hps);
}

void restore_from_icon(WindowManager& wm, HWND hwnd) {
    if (const HWND frame = frame_of(wm, hwnd))
        wm.post(frame, WM_SYSCOMMAND, SC_RESTORE, MPFROM2SHORT(CMDSRC_OTHER, 1));
}

}  // namespace

void MinimizedIconExtra::dump(nlohmann::ordered_json& entry) const {
    entry["icon_of"] = frame;
}

MRESULT minimized_icon_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (!wm)
        return 0;
    switch (msg) {
        case WM_PAINT:
            paint_icon(*wm, hwnd);
            return 0;
        case WM_ACTIVATE:
            // The label's colours depend on activation, so it has to be painted again when that
            // changes.
            wm->painting().invalidate_window(hwnd, true);
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
        case WM_BUTTON1DBLCLK:
            restore_from_icon(*wm, hwnd);
            return 0;
        case WM_CHAR: {
            const USHORT flags = SHORT1FROMMP(mp1);
            const USHORT vk = SHORT2FROMMP(mp2);
            // Both Enter keys count, and the key's release is ignored so that one stroke does not
            // restore twice.
            if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && (vk == VK_ENTER || vk == VK_NEWLINE)) {
                restore_from_icon(*wm, hwnd);
                return 1;
            }
            // Closing works on the icon as on the frame.
            if ((flags & KC_ALT) && (flags & KC_VIRTUALKEY) && vk == VK_F4) {
                if (const HWND frame = frame_of(*wm, hwnd))
                    wm->post(frame, WM_SYSCOMMAND, SC_CLOSE, CMDSRC_ACCELERATOR);
                return 1;
            }
            return 0;
        }
        case WM_SYSCOMMAND:
            // Sent rather than posted, so that the frame's answer can be returned to the caller.
            if (const HWND frame = frame_of(*wm, hwnd))
                return wm->send(frame, msg, mp1, mp2);
            return 0;
        case WM_DESTROY:
            // Clears the frame's handle only if it still names this window; a newer icon's handle
            // must not be lost when an old one goes.
            if (FrameExtra* frame = frame_extra(*wm, frame_of(*wm, hwnd));
                frame && frame->icon_window == hwnd) {
                frame->icon_window = 0;
            }
            return 0;
        default:
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
    }
}

// Returns the handle without storing it in FrameExtra::icon_window. The caller has to do that,
// since the frame's WM_DESTROY finds the icon to destroy through that field.
HWND create_minimized_icon(WindowManager& wm, HWND frame) {
    const Window* f = wm.find(frame);
    if (!f)
        return 0;
    auto extra = std::make_unique<MinimizedIconExtra>();
    extra->frame = frame;
    CreateWindowParams params;
    params.parent = HWND_DESKTOP;
    params.owner = frame;
    params.class_name = kIconClass;
    params.style = WS_VISIBLE;
    params.rect = free_slot(wm);
    params.text = f->text;
    params.extra = std::move(extra);
    return wm.create_window(std::move(params));
}

}  // namespace vwm::controls
