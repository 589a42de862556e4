#include "controls/button/push_button.h"

#include <nlohmann/json.hpp>

#include "controls/class_names.h"
#include "gfx/system_colors.h"

namespace vwm::controls {
namespace {

using gfx::sys_color;
using gfx::SysColor;

// The low bits of a button's style say which kind of button it is.
constexpr ULONG kButtonKindMask = 0x000F;

// The window owns the state, so the pointer is good only while the window exists; null means that
// it is gone.
PushButtonExtra* state_of(WindowManager& wm, HWND hwnd) {
    Window* w = wm.find(hwnd);
    if (!w)
        return nullptr;
    // Buttons built from dialog templates arrive without state of their own.
    if (!w->extra)
        w->extra = std::make_unique<PushButtonExtra>();
    return w->extra_as<PushButtonExtra>();
}

void notify_owner(WindowManager& wm, HWND hwnd, bool by_mouse) {
    const Window* w = wm.find(hwnd);
    if (!w)
        return;
    // An owner that no longer exists is passed over in favour of the parent.
    const HWND target = w->owner && wm.find(w->owner) ? w->owner : w->parent;
    // Posted rather than sent, so the target acts after this button's procedure has finished with
    // its state, even if it then destroys the button.
    wm.post(target, WM_COMMAND, MPFROM2SHORT(w->id, 0), MPFROM2SHORT(CMDSRC_PUSHBUTTON, by_mouse ? 1 : 0));
}

void set_pressed(WindowManager& wm, HWND hwnd, PushButtonExtra& state, bool pressed) {
    // While tracking, every mouse move comes through here; only a real change costs a redraw.
    if (state.pressed == pressed)
        return;
    state.pressed = pressed;
    wm.painting().invalidate_window(hwnd, false);
}

void paint(WindowManager& wm, HWND hwnd) {
    RECTL rcl{};
    const HPS hps = wm.painting().begin_paint(hwnd, &rcl);
    const Window* w = wm.find(hwnd);
    const PushButtonExtra* state = w ? w->extra_as<PushButtonExtra>() : nullptr;
    if (auto p = wm.painting().painter(hps); p && w) {
        const bool pressed = state && state->pressed;
        const bool enabled = !w->disabled();
        const int outline = is_default_button(*w) ? 2 : 1;
        const Rect all = w->local_rect();
        p->fill_rect(all, sys_color(SysColor::ButtonFace));
        p->frame_rect(all, sys_color(SysColor::ButtonDark), outline);
        // The bevel starts inside the outline, so a default button's face is one pixel smaller on
        // each side than an ordinary one's.
        const Rect bevel = all.inset(outline);
        if (pressed) {
            p->draw_3d_edge(bevel, sys_color(SysColor::ButtonShadow), sys_color(SysColor::ButtonFace), 1);
        } else {
            p->draw_3d_edge(bevel, sys_color(SysColor::ButtonLight), sys_color(SysColor::ButtonShadow), 2);
        }
        // Pressed, the label moves a pixel right and down with the face.
        const Rect label = pressed ? bevel.translated(1, -1) : bevel;
        p->draw_text_in_rect(label.inset(2), w->text,
                             sys_color(enabled ? SysColor::ButtonText : SysColor::ButtonDisabledText),
                             DT_CENTER | DT_VCENTER | DT_MNEMONIC);
        if (button_has_focus(wm, hwnd))
            p->draw_focus_rect(label.inset(3));
    }
    // Runs even when there was no painter, so that each begin_paint() has its end_paint().
    wm.painting().end_paint(hps);
}

void begin_tracking(WindowManager& wm, HWND hwnd, PushButtonExtra& state) {
    const Window* w = wm.find(hwnd);
    if (w && !(w->style & BS_NOPOINTERFOCUS))
        wm.activation().set_focus(hwnd);
    // Moving the focus can run other code that destroys this button, and `state` would then
    // dangle, so the window is looked up again before the state is touched.
    if (!wm.find(hwnd))
        return;
    state.tracking = true;
    wm.activation().set_capture(hwnd);
    set_pressed(wm, hwnd, state, true);
}

void end_tracking(WindowManager& wm, HWND hwnd, PushButtonExtra& state) {
    // Read before set_pressed() below clears it: it tells whether the button was still sunk, that
    // is, whether the last move left the pointer over it.
    const bool chosen = state.pressed;
    state.tracking = false;
    if (wm.activation().capture() == hwnd)
        wm.activation().set_capture(0);
    set_pressed(wm, hwnd, state, false);
    if (chosen)
        notify_owner(wm, hwnd, true);
}

// Key releases are refused so that letting go of a key does not choose the button a second time;
// combinations with Alt or Ctrl are left for others.
bool is_press_key(USHORT flags, USHORT ch, USHORT vk) {
    if (flags & (KC_KEYUP | KC_ALT | KC_CTRL))
        return false;
    if ((flags & KC_VIRTUALKEY) && vk == VK_SPACE)
        return true;
    // Space arriving as a plain character counts only when the message carries no virtual key,
    // which the test above has dealt with.
    if (!(flags & KC_VIRTUALKEY) && (flags & KC_CHAR) && ch == ' ')
        return true;
    return (flags & KC_VIRTUALKEY) && (vk == VK_NEWLINE || vk == VK_ENTER);
}

}  // namespace

void PushButtonExtra::dump(nlohmann::ordered_json& entry) const {
    entry["pressed"] = pressed;
}

bool is_push_button(const Window& w) {
    // The low four bits are compared as one number, because the kinds of button are values and not
    // separate flags.
    return w.cls && w.cls->name == kButtonClass && (w.style & kButtonKindMask) == BS_PUSHBUTTON;
}

bool is_default_button(const Window& w) {
    return is_push_button(w) && (w.style & BS_DEFAULT) != 0;
}

bool set_default_button(WindowManager& wm, HWND hwnd, bool is_default) {
    Window* w = wm.find(hwnd);
    if (!w || !is_push_button(*w))
        return false;
    const ULONG style = is_default ? (w->style | BS_DEFAULT) : (w->style & ~BS_DEFAULT);
    if (style != w->style) {
        w->style = style;
        wm.painting().invalidate_window(hwnd, false);
        wm.tell_accessibility(hwnd, accessible_change::State);
    }
    return true;
}

bool button_has_focus(const WindowManager& wm, HWND hwnd) {
    return hwnd != 0 && wm.activation().focus() == hwnd;
}

bool focus_button(WindowManager& wm, HWND hwnd) {
    const Window* w = wm.find(hwnd);
    if (!w || !is_push_button(*w) || !wm.tree().is_showing(hwnd) || !wm.tree().accepts_input(hwnd))
        return false;
    // The focus is read back because a handler may have moved it on although set_focus()
    // succeeded.
    return wm.activation().set_focus(hwnd) && wm.activation().focus() == hwnd;
}

bool press_button(WindowManager& wm, HWND hwnd) {
    const Window* w = wm.find(hwnd);
    if (!w || !is_push_button(*w) || !wm.tree().accepts_input(hwnd))
        return false;
    notify_owner(wm, hwnd, false);
    return true;
}

MRESULT push_button_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (!wm)
        return 0;
    // Fetched before any message is handled, so the cases below can rely on the state being there
    // from the first message on.
    PushButtonExtra* state = state_of(*wm, hwnd);
    if (!state)
        return 0;
    switch (msg) {
        case WM_PAINT:
            paint(*wm, hwnd);
            return 0;
        case WM_BUTTON1DOWN:
        // The second press of a quick pair arrives as a double click, so it must start tracking
        // too or fast clicking would lose presses.
        case WM_BUTTON1DBLCLK:
            begin_tracking(*wm, hwnd, *state);
            return 1;
        case WM_MOUSEMOVE:
            if (state->tracking) {
                // The coordinates are signed. With the mouse captured the pointer may be left of
                // the button, where x arrives as 0xFFFF; the cast makes that -1, outside the
                // rectangle, instead of 65535.
                const Point at{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
                const Window* w = wm->find(hwnd);
                set_pressed(*wm, hwnd, *state, w && w->local_rect().contains(at));
            }
            return 1;
        case WM_BUTTON1UP:
            if (state->tracking)
                end_tracking(*wm, hwnd, *state);
            return 1;
        case WM_SETFOCUS:
        case WM_ENABLE:
            // The focus mark and the greyed label change.
            if (msg == WM_ENABLE && !SHORT1FROMMP(mp1) && state->tracking) {
                // Disabled while held down: with tracking ended, the coming button release chooses
                // nothing.
                state->tracking = false;
                set_pressed(*wm, hwnd, *state, false);
            }
            wm->painting().invalidate_window(hwnd, false);
            return 0;
        case WM_CHAR: {
            if (is_press_key(SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))) {
                press_button(*wm, hwnd);
                // The key counts as used even if press_button() refused it, so it does not travel
                // on to the parent.
                return 1;
            }
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
        }
        default:
            return wm->default_window_proc(hwnd, msg, mp1, mp2);
    }
}

namespace {

AccessibleDescription describe_push_button(WindowManager& wm, const Window& w) {
    AccessibleDescription d;
    d.self.role = AccessibleRole::PushButton;
    d.self.name = accessible_name(w.text);
    d.self.key_binding = accessible_key_binding(w.text, true);
    // Enabled follows accepts_input(), the same test that click_push_button() makes before it
    // acts.
    d.self.states = accessible_state::Focusable |
                    (wm.tree().accepts_input(w.handle) ? accessible_state::Enabled : 0u) |
                    (is_default_button(w) ? accessible_state::Default : 0u);
    d.self.actions.emplace_back(kClickAction);
    return d;
}

// Part -1 is the button itself and action 0 the single entry that describe_push_button() lists.
// The window is checked afresh, since it may have changed since it was described. The command is
// marked as chosen by the mouse.
bool click_push_button(WindowManager& wm, HWND hwnd, int part, int action) {
    const Window* w = wm.find(hwnd);
    if (!w || part != -1 || action != 0 || !is_push_button(*w) || !wm.tree().accepts_input(hwnd))
        return false;
    notify_owner(wm, hwnd, true);
    return true;
}

}  // namespace

const AccessibleClass kPushButtonAccessible{describe_push_button, click_push_button};

}  // namespace vwm::controls
