// The keyboard as the compositor maps it: its keymap (xkbcommon), the
// modifier and layout state it sends, and the key repeat that a Wayland
// client does itself, at the rate and after the delay the compositor names,
// from a timer descriptor that is armed only while a key is held. A keymap
// is compiled when a key or the modifiers first need it, not when it comes:
// it comes while the first window is being shown.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>
#include <string>

#include "drivers/keys/xkb/xkb_keyboard_state.h"
#include "drivers/keys/xkb/xkb_keymap.h"

namespace vwm {

class WaylandKeyboard {
  public:
    WaylandKeyboard();
    ~WaylandKeyboard();
    WaylandKeyboard(const WaylandKeyboard&) = delete;
    WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

    // A keymap the compositor sent (wl_keyboard.keymap); `fd` is closed.
    // False when it cannot be read; it is compiled when first needed, and
    // one that does not compile keeps the previous keymap.
    bool set_keymap(std::uint32_t format, int fd, std::uint32_t size);
    bool has_keymap() const {
        compile();
        return xkb_.state() != nullptr;
    }
    void set_modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                       std::uint32_t group);
    // wl_keyboard.repeat_info: keys per second (0: no repeat) and ms.
    void set_repeat(std::int32_t rate, std::int32_t delay);

    // `key` is the evdev code the compositor sends.
    XkbKeyPress press(std::uint32_t key) const;
    xkb_keysym_t sym(std::uint32_t key) const;
    // The key as assistive technology hears it (no keymap: none).
    NativeKey native(std::uint32_t key, bool pressed) const;

    // The timer: readable when a held key repeats.
    int timer_fd() const { return timer_fd_; }
    // A press of `key` starts its repeat (if it repeats); its release, the
    // focus leaving or another press stop it.
    void key_down(std::uint32_t key);
    void key_up(std::uint32_t key);
    void stop_repeat();
    // After the timer became readable: the key to repeat, or nullopt.
    std::optional<std::uint32_t> repeat_due();

  private:
    void arm(std::int32_t first_ms, std::int32_t interval_ms);
    // Compiles the keymap that came last, if it has not been.
    void compile() const;

    mutable XkbKeyboardState xkb_;
    mutable std::optional<std::string> uncompiled_;
    std::int32_t rate_ = 25;
    std::int32_t delay_ = 600;
    int timer_fd_ = -1;
    std::optional<std::uint32_t> repeating_;
};

}  // namespace vwm
