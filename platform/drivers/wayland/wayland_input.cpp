// The seat: the pointer (enter, motion, buttons) and the keyboard (keymap,
// focus, keys, modifiers, repeat), as the window manager's input events.
// Positions are the pointer's on a surface, taken to the screen through
// the place the core gave that window.
#include <linux/input-event-codes.h>

#include <algorithm>
#include <cstdlib>

#include "drivers/keys/xkb/xkb_keymap.h"
#include "drivers/wayland/protocols/xdg-shell-client-protocol.h"
#include "drivers/wayland/wayland_connection.h"
#include "drivers/wayland/wayland_cursor.h"
#include "drivers/wayland/wayland_driver.h"
#include "drivers/wayland/wayland_keyboard.h"
#include "drivers/wayland/wayland_toplevel.h"

namespace vwm {
namespace {

// Right is 2 and middle is 3, the reverse of X's numbering. An extra button gives no number, and
// on_pointer_button() then reports no button event for it.
std::optional<int> wm_button(std::uint32_t button) {
    switch (button) {
        case BTN_LEFT:
            return 1;
        case BTN_RIGHT:
            return 2;
        case BTN_MIDDLE:
            return 3;
        default:
            return std::nullopt;  // extra buttons
    }
}

}  // namespace

void WaylandDriver::seat_capabilities(wl_seat* seat, std::uint32_t caps) {
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(seat);
        static const wl_pointer_listener listener = {
            on_pointer_enter,         on_pointer_leave, on_pointer_motion,      on_pointer_button,
            on_pointer_axis,          on_pointer_frame, on_pointer_axis_source, on_pointer_axis_stop,
            on_pointer_axis_discrete, nullptr};  // axis_value120 comes from version 8 on; we bind 5
        wl_pointer_add_listener(pointer_, &listener, this);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && pointer_ != nullptr) {
        wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        pointer_window_ = 0;
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard_device_ == nullptr) {
        keyboard_device_ = wl_seat_get_keyboard(seat);
        static const wl_keyboard_listener listener = {on_keymap, on_keyboard_enter, on_keyboard_leave,
                                                      on_key,    on_modifiers,      on_repeat_info};
        wl_keyboard_add_listener(keyboard_device_, &listener, this);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard_device_ != nullptr) {
        // The keyboard went (unplugged, a virtual one ended): the focus did
        // not, and nothing that is open closes for it. A keyboard that comes
        // back enters where the focus is.
        wl_keyboard_destroy(keyboard_device_);
        keyboard_device_ = nullptr;
        keyboard_->stop_repeat();
        deactivate_pending_ = false;
    }
}

void WaylandDriver::on_seat_capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
    static_cast<WaylandDriver*>(data)->seat_capabilities(seat, caps);
}

void WaylandDriver::on_seat_name(void*, wl_seat*, const char*) {}

void WaylandDriver::attach_seat() {
    if (conn_->bind_seat() == nullptr)
        return;  // a compositor without input: windows show, nothing comes in
    static const wl_seat_listener listener = {on_seat_capabilities, on_seat_name};
    // The capabilities are not known yet: they arrive during the roundtrip in init(), which
    // creates the pointer and keyboard.
    wl_seat_add_listener(conn_->seat, &listener, this);
}

Point WaylandDriver::pointer_position(const WaylandSurface& w) const {
    // Surface positions start at the part it shows.
    return geometry_.to_platform(w.visible_rect(), pointer_x_, pointer_y_);
}

void WaylandDriver::pointer_moved() {
    const WaylandSurface* w = find(pointer_window_);
    if (w == nullptr)
        return;
    InputEvent ev = event(InputKind::MouseMove, w->hwnd());
    ev.pos = pointer_position(*w);
    const auto* t = dynamic_cast<const WaylandToplevel*>(w);
    if (move_pending_ != 0 && move_pending_ == w->hwnd() && t != nullptr && t->toplevel() != nullptr &&
        conn_->seat != nullptr &&
        (std::abs(ev.pos.x - move_from_.x) > ClickCounter::kMaxDistance ||
         std::abs(ev.pos.y - move_from_.y) > ClickCounter::kMaxDistance)) {
        // A drag, not a click: the compositor moves the window from here.
        move_pending_ = 0;
        xdg_toplevel_move(t->toplevel(), conn_->seat, button_serial_);
    }
    // Only the latest position of a burst of motion matters.
    if (!events_.empty() && events_.back().kind == InputKind::MouseMove) {
        events_.back() = ev;
    } else {
        events_.push_back(ev);
    }
}

void WaylandDriver::on_pointer_enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                                     wl_fixed_t x, wl_fixed_t y) {
    WaylandDriver& drv = *static_cast<WaylandDriver*>(data);
    const WaylandSurface* w = drv.find_surface(surface);
    drv.enter_serial_ = serial;
    drv.pointer_window_ = w != nullptr ? w->hwnd() : 0;
    drv.pointer_x_ = x;
    drv.pointer_y_ = y;
    if (w == nullptr)
        return;
    drv.cursor_->show(drv.pointer_, serial, drv.cursor_shape_);
    drv.pointer_moved();
}

void WaylandDriver::on_pointer_leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    WaylandDriver& drv = *static_cast<WaylandDriver*>(data);
    drv.pointer_window_ = 0;
    // A press waiting to become a drag ends here, and presses before and after the absence do not
    // make a double click.
    drv.move_pending_ = 0;
    drv.clicks_.reset();
}

void WaylandDriver::on_pointer_motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    WaylandDriver& drv = *static_cast<WaylandDriver*>(data);
    drv.pointer_x_ = x;
    drv.pointer_y_ = y;
    drv.pointer_moved();
}

void WaylandDriver::on_pointer_button(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time,
                                      std::uint32_t button, std::uint32_t state) {
    WaylandDriver& drv = *static_cast<WaylandDriver*>(data);
    const WaylandSurface* w = drv.find(drv.pointer_window_);
    const bool press = state == WL_POINTER_BUTTON_STATE_PRESSED;
    drv.button_held_ = press;
    drv.move_pending_ = 0;
    if (press) {
        drv.button_serial_ = serial;
        drv.input_serial_ = serial;
        drv.input_window_ = drv.pointer_window_;
    }
    if (WaylandToplevel* t = drv.toplevel(drv.pointer_window_);
        press && t != nullptr && t->minimize_wanted()) {
        // Still shown by a compositor that keeps no minimised windows.
        t->restored();
        drv.report(InputKind::HostRestore, t->hwnd(), std::nullopt);
    }
    const auto b = wm_button(button);
    if (w == nullptr || !b)
        return;
    InputEvent ev = drv.event(press ? InputKind::ButtonDown : InputKind::ButtonUp, w->hwnd());
    ev.button = *b;
    ev.pos = drv.pointer_position(*w);
    if (press) {
        drv.modifier_keys_.other_input();
        ev.clicks = drv.clicks_.press(*b, ev.pos, time);
    }
    drv.events_.push_back(ev);
}

// These do nothing but must exist: libwayland aborts when an event arrives whose listener entry is
// null.
void WaylandDriver::on_pointer_axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void WaylandDriver::on_pointer_frame(void*, wl_pointer*) {}
void WaylandDriver::on_pointer_axis_source(void*, wl_pointer*, std::uint32_t) {}
void WaylandDriver::on_pointer_axis_stop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void WaylandDriver::on_pointer_axis_discrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

void WaylandDriver::on_keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                              std::uint32_t size) {
    static_cast<WaylandDriver*>(data)->keyboard_->set_keymap(format, fd, size);
}

void WaylandDriver::on_keyboard_enter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                                      wl_array*) {
    WaylandDriver& drv = *static_cast<WaylandDriver*>(data);
    WaylandSurface* w = drv.find_surface(surface);
    drv.keyboard_window_ = w != nullptr ? w->hwnd() : 0;
    if (w == nullptr)
        return;
    drv.deactivate_pending_ = false;
    // A popup's grab takes the keyboard; its toplevel stays the active one.
    auto* t = dynamic_cast<WaylandToplevel*>(w);
    if (t == nullptr)
        return;
    if (t->minimize_wanted()) {
        t->restored();
        drv.report(InputKind::HostRestore, t->hwnd(), std::nullopt);
    }
    if (drv.active_ == t->hwnd())
        return;
    drv.active_ = t->hwnd();
    drv.report(InputKind::HostActivate, t->hwnd(), std::nullopt);
}

void WaylandDriver::on_keyboard_leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    WaylandDriver& drv = *static_cast<WaylandDriver*>(data);
    // The release will go to whoever has the focus next, so it cannot stop the repeat.
    drv.keyboard_->stop_repeat();
    drv.modifier_keys_.focus_lost();
    drv.keyboard_window_ = 0;
    // Reported when the batch ends, unless the focus came to another of ours.
    drv.deactivate_pending_ = true;
}

void WaylandDriver::on_key(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t key,
                           std::uint32_t state) {
    WaylandDriver& drv = *static_cast<WaylandDriver*>(data);
    const bool press = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    if (press) {
        drv.input_serial_ = serial;
        drv.input_window_ = drv.keyboard_window_;
        drv.keyboard_->key_down(key);
        if (WaylandToplevel* t = drv.toplevel(drv.keyboard_window_); t != nullptr && t->minimize_wanted()) {
            t->restored();
            drv.report(InputKind::HostRestore, t->hwnd(), std::nullopt);
        }
    } else {
        drv.keyboard_->key_up(key);
    }
    drv.emit_key(key, press);
}

void WaylandDriver::on_modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                                 std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    static_cast<WaylandDriver*>(data)->keyboard_->set_modifiers(depressed, latched, locked, group);
}

void WaylandDriver::on_repeat_info(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
    static_cast<WaylandDriver*>(data)->keyboard_->set_repeat(rate, delay);
}

void WaylandDriver::emit_key(std::uint32_t key, bool press) {
    if (!keyboard_->has_keymap())
        return;
    const WaylandSurface* focused = find(keyboard_window_);
    // Keys typed into a popup's grab belong to the window it opened from.
    const HWND hwnd =
        focused != nullptr && focused->role() != TopLevelRole::Popup ? focused->hwnd() : active_;
    // Read before the key changes the modifiers: the compositor sends them after it.
    NativeKey native = keyboard_->native(key, press);
    auto result = modifier_keys_.key_event(keyboard_->sym(key), press, event(InputKind::Key, hwnd),
                                           [&] { return keyboard_->press(key); });
    if (result.typed)
        clicks_.reset();  // a key between two presses: no double click
    // A key that gives the window manager nothing still reaches a key listener.
    InputEvent ev = result.event ? *result.event : event(InputKind::RawKey, hwnd);
    if (const WaylandSurface* w = find(pointer_window_); w != nullptr && result.typed)
        ev.pos = pointer_position(*w);
    ev.native = std::move(native);
    events_.push_back(std::move(ev));
}

void WaylandDriver::repeat_key() {
    // The timer may fire with nothing due, which emits nothing. A repeat skips on_key(), so it
    // leaves the serials and the held-key state alone.
    if (const auto key = keyboard_->repeat_due())
        emit_key(*key, true);
}

// Decides at the end of a batch whether a leave really took the focus away. If another of our
// windows has the keyboard by then, or none was active, nothing is reported.
void WaylandDriver::finish_batch() {
    if (!deactivate_pending_)
        return;
    deactivate_pending_ = false;
    if (keyboard_window_ != 0 || active_ == 0)
        return;
    const HWND was = active_;
    // Cleared so that focus returning to the same window counts as a new activation in
    // on_keyboard_enter().
    active_ = 0;
    events_.push_back(event(InputKind::HostDeactivate, was));
}

}  // namespace vwm
