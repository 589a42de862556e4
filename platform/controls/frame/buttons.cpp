/*
 * Draws and runs the buttons of a frame's title strip as one child window. A button is known by
 * its slot index, counted from the left; painting, hit testing and the accessible parts share the
 * functions that turn an index into a rectangle or a command, so they agree. A press stores the
 * index in FrameButtonsExtra and takes the mouse capture, moves change just the pressed look, and
 * a release over the same button posts WM_SYSCOMMAND to the parent frame. The frame's state is not
 * kept here but read from the parent when painting, describing or choosing a command.
 */
#include "controls/frame/buttons.h"

#include <array>
#include <nlohmann/json.hpp>

#include "controls/child_window.h"
#include "controls/class_names.h"
#include "controls/frame/metrics.h"
#include "controls/frame/window.h"
#include "gfx/system_colors.h"

namespace vwm::controls {
namespace {

using gfx::sys_color;
using gfx::SysColor;

FrameButtonsExtra* buttons_of(WindowManager& wm, HWND hwnd) {
    Window* w = wm.find(hwnd);
    return w ? w->extra_as<FrameButtonsExtra>() : nullptr;
}

// With both buttons, index 0 is minimise and 1 is maximise; with maximise alone, index 0 is
// already maximise. The index must be below count(), since anything else also comes out as
// Maximize.
FrameButton button_at_index(const FrameButtonsExtra& extra, int index) {
    return extra.has_minimize && index == 0 ? FrameButton::Minimize : FrameButton::Maximize;
}

// Each button is a square slot of the title strip's height.
Rect button_rect(const Window& w, int index) {
    const int slot = w.rect.cy;
    // In a strip 18 high, slot 1 starts at x 18 and its button is {20, 2, 14, 14}. The inset
    // leaves a gap between neighbours that belongs to neither.
    return Rect{index * slot, 0, slot, slot}.inset(2);
}

// Gives -1 for a point in the gaps or outside the window, which on_press ignores and a held button
// takes as "not over me".
int button_index_at(const Window& w, const FrameButtonsExtra& extra, Point p) {
    for (int i = 0; i < extra.count(); ++i) {
        if (button_rect(w, i).contains(p))
            return i;
    }
    return -1;
}

// `hwnd` is the buttons' window; the state belongs to its parent. A missing parent counts as not
// maximised.
bool frame_is_maximized(WindowManager& wm, HWND hwnd) {
    const Window* w = wm.find(hwnd);
    const FrameExtra* frame = w ? frame_extra(wm, w->parent) : nullptr;
    return frame && frame->state == FrameState::Maximized;
}

// The glyphs, drawn inside `r` with `c`.
void paint_minimize_glyph(gfx::Painter& p, Rect r, gfx::Color c) {
    const int w = std::max(4, r.cx / 2);
    p.fill_rect(Rect{r.x + (r.cx - w) / 2, r.y + r.cy / 4, w, 2}, c);
}

void paint_window_glyph(gfx::Painter& p, Rect box, gfx::Color c) {
    p.frame_rect(box, c, 1);
    p.fill_rect(Rect{box.x, box.top() - 2, box.cx, 2}, c);
}

void paint_maximize_glyph(gfx::Painter& p, Rect r, gfx::Color c) {
    const int s = std::max(5, r.cx * 3 / 4);
    paint_window_glyph(p, Rect{r.x + (r.cx - s) / 2, r.y + (r.cy - s) / 2, s, s}, c);
}

// Two overlapping smaller windows: the back one up and right.
void paint_restore_glyph(gfx::Painter& p, Rect r, gfx::Color c) {
    // For an 8 by 8 box, s is 5 and step 2, so the pair spans 7 pixels and still fits.
    const int s = std::max(5, r.cx * 3 / 5);
    const int step = std::max(2, s / 3);
    const int x = r.x + (r.cx - s - step) / 2;
    const int y = r.y + (r.cy - s - step) / 2;
    const Rect back{x + step, y + step, s, s};
    const Rect front{x, y, s, s};
    paint_window_glyph(p, back, c);
    // Blanks the area of the front window first, or the lines of the back one would show through
    // it.
    p.fill_rect(front, sys_color(SysColor::ButtonFace));
    paint_window_glyph(p, front, c);
}

void paint_button(gfx::Painter& p, Rect r, bool pressed, FrameButton which, bool maximized) {
    p.fill_rect(r, sys_color(SysColor::ButtonFace));
    if (pressed) {
        // Swapping light and dark turns the raised edge into a sunken one; the second, inner edge
        // is drawn for the raised look alone.
        p.draw_3d_edge(r, sys_color(SysColor::ButtonDark), sys_color(SysColor::ButtonLight), 1);
    } else {
        p.draw_3d_edge(r, sys_color(SysColor::ButtonLight), sys_color(SysColor::ButtonDark), 1);
        p.draw_3d_edge(r.inset(1), sys_color(SysColor::ButtonFace), sys_color(SysColor::ButtonShadow), 1);
    }
    // A pressed button's glyph sinks one pixel right and down.
    const Rect glyph = r.inset(3).translated(pressed ? 1 : 0, pressed ? -1 : 0);
    const gfx::Color c = sys_color(SysColor::ButtonText);
    if (which == FrameButton::Minimize) {
        paint_minimize_glyph(p, glyph, c);
    } else if (maximized) {
        paint_restore_glyph(p, glyph, c);
    } else {
        paint_maximize_glyph(p, glyph, c);
    }
}

void paint_buttons(WindowManager& wm, HWND hwnd) {
    RECTL rcl{};
    const HPS hps = wm.painting().begin_paint(hwnd, &rcl);
    const Window* w = wm.find(hwnd);
    const FrameButtonsExtra* extra = buttons_of(wm, hwnd);
    if (auto p = wm.painting().painter(hps); p && w && extra) {
        // Compared with the top-level window because activation belongs to that, not to this
        // child.
        const bool active = wm.activation().active() == wm.tree().top_level_of(hwnd);
        p->fill_rect(w->local_rect(), sys_color(active ? SysColor::ActiveTitle : SysColor::InactiveTitle));
        const bool maximized = frame_is_maximized(wm, hwnd);
        for (int i = 0; i < extra->count(); ++i) {
            // A held button the pointer has left is drawn raised, though it stays the pressed one
            // until the release.
            const bool pressed = extra->pressed == i && extra->pressed_inside;
            paint_button(*p, button_rect(*w, i), pressed, button_at_index(*extra, i), maximized);
        }
    }
    // Must match begin_paint even when there was no painter or no window to draw.
    wm.painting().end_paint(hps);
}

Point local_point(MPARAM mp1) {
    // The casts to SHORT restore the sign: under capture the pointer can be left of or below the
    // window, and 0xFFFF has to read as -1.
    return Point{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

void set_pressed_look(WindowManager& wm, HWND hwnd, FrameButtonsExtra& extra, int pressed, bool inside) {
    // Mouse moves come in long runs while a button is held; without this test each would cause a
    // repaint.
    if (extra.pressed == pressed && extra.pressed_inside == inside)
        return;
    extra.pressed = pressed;
    extra.pressed_inside = inside;
    wm.painting().invalidate_window(hwnd, false);
}

void on_press(WindowManager& wm, HWND hwnd, Point p) {
    FrameButtonsExtra* extra = buttons_of(wm, hwnd);
    const Window* w = wm.find(hwnd);
    if (!extra || !w)
        return;
    const int index = button_index_at(*w, *extra, p);
    if (index < 0)
        return;
    // With the capture, moves and the release arrive here even after the pointer has left the
    // window.
    wm.activation().set_capture(hwnd);
    set_pressed_look(wm, hwnd, *extra, index, true);
}

void on_release(WindowManager& wm, HWND hwnd, Point p) {
    FrameButtonsExtra* extra = buttons_of(wm, hwnd);
    const Window* w = wm.find(hwnd);
    if (!extra || !w || extra->pressed < 0)
        return;
    // Index and hit test are taken before set_pressed_look resets `pressed` to -1.
    const int index = extra->pressed;
    const bool chosen = button_index_at(*w, *extra, p) == index;
    // The capture is given up only if it is still ours; another window may have taken it
    // meanwhile.
    if (wm.activation().capture() == hwnd)
        wm.activation().set_capture(0);
    set_pressed_look(wm, hwnd, *extra, -1, false);
    if (!chosen)
        return;
    USHORT command = SC_MINIMIZE;
    if (button_at_index(*extra, index) == FrameButton::Maximize) {
        command = frame_is_maximized(wm, hwnd) ? SC_RESTORE : SC_MAXIMIZE;
    }
    // Posted, not sent, so the frame changes its state after this handler has returned.
    wm.post(w->parent, WM_SYSCOMMAND, command, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 1));
}

}  // namespace

void FrameButtonsExtra::dump(nlohmann::ordered_json& entry) const {
    entry["minimize"] = has_minimize;
    entry["maximize"] = has_maximize;
}

MRESULT frame_buttons_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (!wm)
        return 0;
    switch (msg) {
        case WM_PAINT:
            paint_buttons(*wm, hwnd);
            return 0;
        case WM_BUTTON1DOWN:
        // The second press of a quick pair arrives as a double-click; treating it as a press lets
        // both clicks work.
        case WM_BUTTON1DBLCLK:
            on_press(*wm, hwnd, local_point(mp1));
            return 0;
        case WM_MOUSEMOVE:
            if (FrameButtonsExtra* extra = buttons_of(*wm, hwnd); extra && extra->pressed >= 0) {
                const Window* w = wm->find(hwnd);
                // Sliding onto the other button does not press that one: inside means over the
                // button first pressed.
                const bool inside = w && button_index_at(*w, *extra, local_point(mp1)) == extra->pressed;
                set_pressed_look(*wm, hwnd, *extra, extra->pressed, inside);
                return 0;
            }
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
        case WM_BUTTON1UP:
            on_release(*wm, hwnd, local_point(mp1));
            return 0;
        default:
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
    }
}

HWND create_frame_buttons(WindowManager& wm, HWND frame, ULONG frame_flags) {
    auto extra = std::make_unique<FrameButtonsExtra>();
    extra->has_minimize = (frame_flags & FCF_MINBUTTON) != 0;
    extra->has_maximize = (frame_flags & FCF_MAXBUTTON) != 0;
    if (extra->count() == 0)
        return 0;
    const FrameMetrics m = FrameMetrics::for_font(wm.font());
    CreateWindowParams params = owned_child_params(frame, kFrameButtonClass, WS_VISIBLE, FID_MINMAX);
    // Only the size matters here; layout_frame moves the window to the right end of the title
    // strip.
    params.rect = Rect{0, 0, extra->count() * m.title_height, m.title_height};
    params.extra = std::move(extra);
    return wm.create_window(std::move(params));
}

namespace {

// Parts are added in index order, so a part's number is the button index that click_frame_button
// receives.
AccessibleDescription describe_frame_buttons(WindowManager& wm, const Window& w) {
    AccessibleDescription d;
    d.self.role = AccessibleRole::Panel;
    d.self.states = accessible_state::Enabled;
    const auto* extra = w.extra_as<FrameButtonsExtra>();
    if (!extra)
        return d;
    const bool maximized = frame_is_maximized(wm, w.handle);
    for (int i = 0; i < extra->count(); ++i) {
        AccessibleNode n;
        n.role = AccessibleRole::PushButton;
        const bool minimize = button_at_index(*extra, i) == FrameButton::Minimize;
        // Follows the frame's state, as the glyph and the posted command do.
        n.name = minimize ? "Minimize" : maximized ? "Restore" : "Maximize";
        n.states = wm.tree().accepts_input(w.handle) ? accessible_state::Enabled : 0u;
        n.rect = button_rect(w, i);
        n.actions.emplace_back(kClickAction);
        d.parts.push_back(std::move(n));
    }
    return d;
}

bool click_frame_button(WindowManager& wm, HWND hwnd, int part, int action) {
    const Window* w = wm.find(hwnd);
    const auto* extra = w ? w->extra_as<FrameButtonsExtra>() : nullptr;
    // Action 0 is the single action described for a part. Input is checked again because the
    // window may have been disabled since it was described.
    if (!extra || part < 0 || part >= extra->count() || action != 0 || !wm.tree().accepts_input(hwnd))
        return false;
    USHORT command = SC_MINIMIZE;
    if (button_at_index(*extra, part) == FrameButton::Maximize)
        command = frame_is_maximized(wm, hwnd) ? SC_RESTORE : SC_MAXIMIZE;
    return wm.post(w->parent, WM_SYSCOMMAND, command, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 1));
}

}  // namespace

const AccessibleClass kFrameButtonsAccessible{describe_frame_buttons, click_frame_button};

}  // namespace vwm::controls
