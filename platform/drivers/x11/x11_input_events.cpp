// The pointer and the keys, for the window they came to: positions in the
// platform's coordinates, the window manager's button numbers, double
// clicks, and keys through the modifier filter and the xkb key mapping.
#include "drivers/x11/x11_driver.h"
#include "drivers/x11/x11_keyboard.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

// The window manager's buttons: left, right, middle.
std::optional<int> wm_button(xcb_button_t button) {
    switch (button) {
        case 1:
            return 1;
        case 3:
            return 2;
        case 2:
            return 3;
        default:
            return std::nullopt;  // the wheel and extra buttons
    }
}

}  // namespace

void X11Driver::on_motion(const xcb_motion_notify_event_t& e, std::vector<InputEvent>& out,
                          std::size_t first_new) {
    const X11TopLevel* tl = find_x(e.event);
    if (tl == nullptr)
        return;
    last_time_ = e.time;
    // The theme's arrow from the pointer's first visit on, not at
    // start-up: loading the theme costs round trips.
    if (!cursor_set_)
        set_cursor(cursor_);
    InputEvent ev = event(InputKind::MouseMove, tl->hwnd());
    ev.pos = geometry_.to_platform(e.root_x, e.root_y);
    // Only the latest position of a burst of motion matters.
    if (out.size() > first_new && out.back().kind == InputKind::MouseMove) {
        out.back() = ev;
    } else {
        out.push_back(ev);
    }
}

void X11Driver::on_key(const xcb_key_press_event_t& e, bool press, std::vector<InputEvent>& out) {
    if (!keyboard_)
        return;
    last_time_ = e.time;
    const X11TopLevel* tl = find_x(e.event);
    if (tl == nullptr)
        tl = find_x(focused_);
    const HWND hwnd = tl != nullptr ? tl->hwnd() : active_;
    if (press && tl != nullptr)
        note_user_input(*tl, e.time);
    // Read before the key changes the modifiers, as the server's state says.
    NativeKey native = keyboard_->native(e.detail, press);
    native.state = e.state;
    auto key = modifier_keys_.key_event(keyboard_->sym(e.detail), press, event(InputKind::Key, hwnd),
                                        [&] { return keyboard_->press(e.detail); });
    if (key.typed)
        clicks_.reset();  // a key between two presses: no double click
    // A key that gives the window manager nothing still reaches a key listener.
    InputEvent ev = key.event ? *key.event : event(InputKind::RawKey, hwnd);
    if (key.typed)
        ev.pos = geometry_.to_platform(e.root_x, e.root_y);
    ev.native = std::move(native);
    out.push_back(std::move(ev));
}

void X11Driver::on_button(const xcb_button_press_event_t& e, bool press, std::vector<InputEvent>& out) {
    const X11TopLevel* tl = find_x(e.event);
    if (tl == nullptr)
        return;
    last_time_ = e.time;
    if (press)
        note_user_input(*tl, e.time);
    const auto button = wm_button(e.detail);
    if (!button)
        return;
    InputEvent ev = event(press ? InputKind::ButtonDown : InputKind::ButtonUp, tl->hwnd());
    ev.button = *button;
    ev.pos = geometry_.to_platform(e.root_x, e.root_y);
    if (press) {
        modifier_keys_.other_input();
        ev.clicks = clicks_.press(*button, ev.pos, e.time);
    }
    out.push_back(ev);
}

}  // namespace vwm
