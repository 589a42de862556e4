// Host keys to the window manager's key events.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

#include "display/input_event.h"

namespace vwm {

// KC_SHIFT / KC_CTRL / KC_ALT for SDL's modifier state.
std::uint16_t key_modifiers(std::uint16_t sdl_mod);

// The Key event for a key press, or nullopt for keys the window manager
// does not know (modifier keys themselves among them). Letters take Shift
// and Caps Lock into account; other printable keys give their unshifted
// character, since the keyboard layout's shifted symbols are not known here.
std::optional<InputEvent> translate_key(SDL_Keycode sym, std::uint16_t sdl_mod);

bool is_alt_key(SDL_Keycode sym);
bool is_modifier_key(SDL_Keycode sym);

}  // namespace vwm
