/*
 * Turns SDL key presses into the window manager's key events. translate_key tries the table of
 * virtual keys first, then space, then letters, then other characters through code page 437, and
 * the first match wins. The modifiers are converted before any of these steps, so whichever one
 * matches returns them with the event.
 */
#include "drivers/sdl/sdl_keymap.h"

#include <array>

#include "base/cp437.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

struct KeyMapping {
    SDL_Keycode sym;
    std::uint16_t vk;
};

// The F-key rows count up from VK_F1, so they need the window manager's F-key codes to stay
// consecutive. Keep the array size equal to the number of rows: spare entries would be zero, and
// SDLK_UNKNOWN, which is 0, would match them.
constexpr std::array<KeyMapping, 27> kVirtualKeys = {{
    {SDLK_RETURN, VK_NEWLINE},
    {SDLK_KP_ENTER, VK_NEWLINE},
    {SDLK_ESCAPE, VK_ESC},
    {SDLK_TAB, VK_TAB},
    {SDLK_BACKSPACE, VK_BACKSPACE},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PAGEUP},
    {SDLK_PAGEDOWN, VK_PAGEDOWN},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F1 + 1},
    {SDLK_F3, VK_F1 + 2},
    {SDLK_F4, VK_F1 + 3},
    {SDLK_F5, VK_F1 + 4},
    {SDLK_F6, VK_F1 + 5},
    {SDLK_F7, VK_F1 + 6},
    {SDLK_F8, VK_F1 + 7},
    {SDLK_F9, VK_F1 + 8},
    {SDLK_F10, VK_F1 + 9},
    {SDLK_F11, VK_F1 + 10},
    {SDLK_F12, VK_F1 + 11},
}};

}  // namespace

std::uint16_t key_modifiers(std::uint16_t sdl_mod) {
    std::uint16_t mods = 0;
    if (sdl_mod & KMOD_SHIFT)
        mods |= KC_SHIFT;
    if (sdl_mod & KMOD_CTRL)
        mods |= KC_CTRL;
    if (sdl_mod & KMOD_ALT)
        mods |= KC_ALT;
    return mods;
}

bool is_alt_key(SDL_Keycode sym) {
    return sym == SDLK_LALT || sym == SDLK_RALT;
}

bool is_modifier_key(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_MODE:
            return true;
        default:
            return false;
    }
}

std::optional<InputEvent> translate_key(SDL_Keycode sym, std::uint16_t sdl_mod) {
    InputEvent ev;
    ev.kind = InputKind::Key;
    ev.mods = key_modifiers(sdl_mod);
    for (const KeyMapping& m : kVirtualKeys) {
        if (m.sym == sym) {
            ev.vk = m.vk;
            if (ev.vk == VK_TAB && (ev.mods & KC_SHIFT))
                ev.vk = VK_BACKTAB;
            return ev;
        }
    }
    if (sym == SDLK_SPACE) {
        ev.vk = VK_SPACE;
        ev.ch = ' ';
        return ev;
    }
    if (sym >= 'a' && sym <= 'z') {
        // Shift and Caps Lock cancel out: with both or neither the letter stays small, with just
        // one 'a' (97) becomes 97 - 97 + 65, which is 'A'.
        const bool upper = ((sdl_mod & KMOD_SHIFT) != 0) != ((sdl_mod & KMOD_CAPS) != 0);
        ev.ch = static_cast<std::uint8_t>(upper ? sym - 'a' + 'A' : sym);
        return ev;
    }
    // Other printable keys: SDL names them by their Unicode character.
    if (sym > 0x20 && sym != 0x7F && !(sym & SDLK_SCANCODE_MASK)) {
        // Codes with SDLK_SCANCODE_MASK set stand for keys without a character, so they must not
        // get as far as this conversion.
        if (const auto byte = unicode_to_cp437(static_cast<char32_t>(sym))) {
            if (*byte >= 0x20) {
                ev.ch = *byte;
                return ev;
            }
        }
    }
    return std::nullopt;
}

}  // namespace vwm
