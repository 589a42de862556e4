// The keyboard as the X server maps it, through xkbcommon: the server's
// keymap, read when the first key comes, its modifier and layout state
// (followed through XKB events), and a new keymap whenever the server's
// changes.
#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>
#include <string>

#include "drivers/keys/xkb/xkb_keyboard_state.h"
#include "drivers/keys/xkb/xkb_keymap.h"

namespace vwm {

class X11Keyboard {
  public:
    // Sets XKB up on the connection and reads the keymap; nullptr with the
    // reason in *error when the server has no usable XKB.
    static std::unique_ptr<X11Keyboard> open(xcb_connection_t* c, std::string* error);
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // The response type of every XKB event.
    std::uint8_t event_base() const { return event_base_; }
    // Handles an XKB event (keymap changed, state changed).
    void handle_xkb_event(const xcb_generic_event_t& e);
    // Reads the server's keymap again (a core MappingNotify).
    void reload();

    // What a press of `keycode` means in the current state.
    XkbKeyPress press(xcb_keycode_t keycode) const;
    xkb_keysym_t sym(xcb_keycode_t keycode) const;
    // The key as assistive technology hears it.
    NativeKey native(xcb_keycode_t keycode, bool pressed) const;

  private:
    X11Keyboard() = default;
    // The keymap and state are read when the first key needs them.
    bool load() const;
    void ensure_loaded() const;

    xcb_connection_t* c_ = nullptr;
    std::int32_t device_ = -1;
    std::uint8_t event_base_ = 0;
    mutable bool loaded_ = false;
    mutable XkbKeyboardState xkb_;
};

}  // namespace vwm
