// xkbcommon's key symbols to the window manager's key events, for the X and
// the Wayland keyboard alike: each hands in what xkbcommon's state says of
// a press (read_key_press).
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>
#include <span>

#include "display/input_event.h"

namespace vwm {

struct XkbKeyPress {
    xkb_keysym_t sym = XKB_KEY_NoSymbol;       // with the active modifiers and layout applied
    xkb_keysym_t base_sym = XKB_KEY_NoSymbol;  // the key's unshifted symbol, for chords (chord_base)
    std::uint16_t mods = 0;                    // KC_SHIFT | KC_CTRL | KC_ALT
    bool caps_lock = false;
};

// The Key event for a press, or nullopt for keys the window manager does
// not know (modifier keys among them). Plain keys give the character the
// layout produces. With Ctrl or Alt held the key's unshifted symbol is
// given instead, letters in the case Shift and Caps Lock ask for, so that
// Alt+F means the same key whatever Shift or the layout's level does.
std::optional<InputEvent> translate_xkb_key(const XkbKeyPress& key);

// The unshifted symbol to use in chords: the active layout's when it is a
// printable ASCII character, else the first layout's that is (so a chord on
// a non-Latin layout still names its Latin letter), else the active one's.
// `unshifted_by_layout[i]` is the key's first-level symbol in layout i.
xkb_keysym_t chord_base(std::span<const xkb_keysym_t> unshifted_by_layout, std::size_t active_layout);

// What xkbcommon's state says of a press of `code`: its symbol, the
// modifiers held, Caps Lock and the unshifted symbol for chords.
XkbKeyPress read_key_press(xkb_state* state, xkb_keymap* keymap, xkb_keycode_t code);

// The key as assistive technology hears it: its symbol, code, the X
// modifier mask of `state` (before this key changes it) and its text, or its
// symbol's name where it types nothing printable, as GTK tells it.
NativeKey read_native_key(xkb_state* state, xkb_keymap* keymap, xkb_keycode_t code, bool pressed);

bool is_alt_keysym(xkb_keysym_t sym);
bool is_modifier_keysym(xkb_keysym_t sym);

}  // namespace vwm
