// Key chords as input scripts name them ("Enter", "Shift+Tab", "Alt+F4",
// "Alt", "q") and the key events they stand for. The events match what the
// SDL driver delivers for the same keys, so a script drives the window
// manager exactly as a user at the keyboard would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/input_event.h"

namespace vwm {

// Parses MODIFIER+...+KEY (modifiers Shift, Ctrl, Alt; names are
// case-insensitive). Alt alone is the Alt key tapped by itself. On error
// returns nullopt and sets *error to what is wrong, without position.
std::optional<InputEvent> parse_key_chord(std::string_view chord, std::string* error);

// The chord that parse_key_chord reads back as exactly this key event
// (virtual key, character and modifiers), or nullopt when there is none.
std::optional<std::string> format_key_chord(const InputEvent& key);

// The key event that types one code page 437 character: Space is VK_SPACE,
// upper-case letters carry KC_SHIFT, anything else is a plain character.
// Control characters (below 0x20, and 0x7F) type nothing: nullopt.
std::optional<InputEvent> key_event_for_char(std::uint8_t cp437);

}  // namespace vwm
