/*
 * Paints the title strip of a frame and turns mouse presses on it into a move or a maximise or
 * restore command. The strip keeps no drag state of its own: begin_mouse_move starts an operation
 * recorded in the frame, and end_tracking closes it. Handlers reach the frame through the strip's
 * parent and do nothing if that is not a frame. The colours follow the activation of the top-level
 * window the strip is in.
 */
#include "controls/frame/title_bar.h"

#include "controls/child_window.h"
#include "controls/class_names.h"
#include "controls/frame/window.h"
#include "gfx/system_colors.h"

namespace vwm::controls {
namespace {

constexpr int kTextMargin = 4;

void paint_title(WindowManager& wm, HWND hwnd) {
    RECTL rcl{};
    const HPS hps = wm.painting().begin_paint(hwnd, &rcl);
    const Window* w = wm.find(hwnd);
    if (auto p = wm.painting().painter(hps); p && w) {
        // Compared with the top-level window, not the parent, so a frame nested inside another
        // window shows the activation of the outermost one.
        const bool active = wm.activation().active() == wm.tree().top_level_of(hwnd);
        const Rect all = w->local_rect();
        p->fill_rect(all, gfx::sys_color(active ? gfx::SysColor::ActiveTitle : gfx::SysColor::InactiveTitle));
        // A strip narrower than both margins would give a negative width: 6 - 8 = -2 becomes 0.
        const Rect text{kTextMargin, 0, std::max(0, all.cx - 2 * kTextMargin), all.cy};
        // Trailing blanks would pull the visible words off centre.
        std::string_view title = w->text;
        // Only the view is shortened, not the window's text. The empty test comes first because a
        // title of nothing but blanks runs out, and back() needs a character.
        while (!title.empty() && title.back() == ' ')
            title.remove_suffix(1);
        draw_title_text(
            *p, wm.font(), text, title,
            gfx::sys_color(active ? gfx::SysColor::ActiveTitleText : gfx::SysColor::InactiveTitleText));
    }
    wm.painting().end_paint(hps);
}

// The macros give unsigned halves; the casts bring the sign back, so a point 3 left of the window
// arrives as 65533 and becomes -3.
Point local_point(MPARAM mp1) {
    return Point{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

// Gives the parent only if it carries a FrameExtra, otherwise 0.
HWND frame_of(WindowManager& wm, HWND hwnd) {
    const Window* w = wm.find(hwnd);
    return w && frame_extra(wm, w->parent) ? w->parent : 0;
}

void toggle_maximized(WindowManager& wm, HWND frame) {
    const FrameExtra* extra = frame_extra(wm, frame);
    if (!extra || !(extra->frame_flags & FCF_MAXBUTTON))
        return;
    // Anything but a maximised frame is asked to maximise.
    const USHORT command = extra->state == FrameState::Maximized ? SC_RESTORE : SC_MAXIMIZE;
    // Posted, so that the double-click is finished before the frame changes size under it.
    wm.post(frame, WM_SYSCOMMAND, command, MPFROM2SHORT(CMDSRC_OTHER, 1));
}

}  // namespace

MRESULT title_bar_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (!wm)
        return 0;
    switch (msg) {
        case WM_PAINT:
            paint_title(*wm, hwnd);
            return 0;
        case WM_BUTTON1DOWN:
            // The frame follows the pointer from here until the button is released.
            if (const HWND frame = frame_of(*wm, hwnd)) {
                // In screen coordinates, because the strip moves along with the frame: a point
                // measured from the strip would shift with each step of the drag.
                begin_mouse_move(*wm, frame, wm->tree().to_screen(hwnd, local_point(mp1)));
            }
            return 0;
        case WM_BUTTON1UP:
            // The release can reach the title bar itself when it came with the press.
            if (const HWND frame = frame_of(*wm, hwnd))
                end_tracking(*wm, frame);
            return 0;
        case WM_BUTTON1DBLCLK:
            if (const HWND frame = frame_of(*wm, hwnd)) {
                // The first press of the double-click may have begun a move; it has to end before
                // the state changes, or the frame would go on following the pointer.
                end_tracking(*wm, frame);
                toggle_maximized(*wm, frame);
            }
            return 0;
        default:
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
    }
}

void draw_title_text(gfx::Painter& p, const gfx::Font& font, Rect box, std::string_view title,
                     gfx::Color color) {
    // A title exactly as wide as the box still counts as fitting: in a box of 80, a width of 80 is
    // centred and 81 starts at the left.
    const bool fits = font.text_width(title, false) <= box.cx;
    p.draw_text_in_rect(box, title, color, (fits ? DT_CENTER : DT_LEFT) | DT_VCENTER);
}

HWND create_title_bar(WindowManager& wm, HWND frame, std::string_view title) {
    // Visible from the start; it comes into view with its frame, which create_std_window shows
    // last.
    CreateWindowParams params = owned_child_params(frame, kTitleBarClass, WS_VISIBLE, FID_TITLEBAR);
    params.text = title;
    return wm.create_window(std::move(params));
}

namespace {

// The frame says its title; the bar only draws it.
AccessibleDescription describe_title_bar(WindowManager& wm, const Window& w) {
    (void)wm;
    (void)w;
    AccessibleDescription d;
    d.exposed = false;
    return d;
}

}  // namespace

const AccessibleClass kTitleBarAccessible{describe_title_bar, nullptr};

}  // namespace vwm::controls
