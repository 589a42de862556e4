/*
 * Checks how SDL key codes and modifier bits become the window manager's key events, and when a
 * press of Alt counts as a tap. One table pins translate_key to literal results; another compares
 * it with parse_key_chord, so scripted and typed keys cannot drift apart. Keys without a
 * translation must give an empty result. The tap detector keeps state between calls, so its test
 * depends on the order of its steps.
 */
#include "drivers/sdl/sdl_keymap.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "automation/key_chord.h"
#include "drivers/keys/alt_tap_detector.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

// One row: the SDL input, then the event expected. A zero vk means that the key is told by ch
// alone, and a zero ch that it has no character; Space sets both.
struct KeyCase {
    SDL_Keycode sym;
    std::uint16_t sdl_mod;
    std::uint16_t vk;
    std::uint8_t ch;
    std::uint16_t mods;
};

TEST(SdlKeymap, KeysBecomeKeyEvents) {
    // Shift and Caps Lock cancel out for letters: SDLK_a with both gives 'a', yet mods still holds
    // KC_SHIFT. Caps Lock itself never shows in mods. Shift+7 stays '7', since no keyboard layout
    // is applied to digits.
    const KeyCase cases[] = {
        {SDLK_RETURN, 0, VK_NEWLINE, 0, 0},
        {SDLK_KP_ENTER, 0, VK_NEWLINE, 0, 0},
        {SDLK_ESCAPE, 0, VK_ESC, 0, 0},
        {SDLK_TAB, 0, VK_TAB, 0, 0},
        {SDLK_TAB, KMOD_LSHIFT, VK_BACKTAB, 0, KC_SHIFT},
        {SDLK_SPACE, 0, VK_SPACE, ' ', 0},
        {SDLK_F1, 0, VK_F1, 0, 0},
        {SDLK_F4, KMOD_LALT, VK_F4, 0, KC_ALT},
        {SDLK_F10, 0, VK_F10, 0, 0},
        {SDLK_F12, 0, VK_F1 + 11, 0, 0},
        {SDLK_UP, 0, VK_UP, 0, 0},
        {SDLK_DOWN, KMOD_RCTRL, VK_DOWN, 0, KC_CTRL},
        {SDLK_LEFT, 0, VK_LEFT, 0, 0},
        {SDLK_RIGHT, 0, VK_RIGHT, 0, 0},
        {SDLK_HOME, 0, VK_HOME, 0, 0},
        {SDLK_END, 0, VK_END, 0, 0},
        {SDLK_BACKSPACE, 0, VK_BACKSPACE, 0, 0},
        {SDLK_DELETE, 0, VK_DELETE, 0, 0},
        {SDLK_a, 0, 0, 'a', 0},
        {SDLK_a, KMOD_RSHIFT, 0, 'A', KC_SHIFT},
        {SDLK_a, KMOD_CAPS, 0, 'A', 0},
        {SDLK_a, KMOD_CAPS | KMOD_LSHIFT, 0, 'a', KC_SHIFT},
        {SDLK_f, KMOD_LALT, 0, 'f', KC_ALT},
        {SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, 0, 'C', KC_CTRL | KC_SHIFT},
        {SDLK_7, 0, 0, '7', 0},
        {SDLK_7, KMOD_LSHIFT, 0, '7', KC_SHIFT},
        {SDLK_MINUS, 0, 0, '-', 0},
        {0xE9, 0, 0, 0x82, 0},  // e-acute on a keyboard that has it
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        const auto ev = translate_key(c.sym, c.sdl_mod);
        // Must come before the dereferences below; a failure ends the whole test, so later rows
        // are not tried.
        ASSERT_TRUE(ev);
        EXPECT_EQ(ev->kind, InputKind::Key);
        EXPECT_EQ(ev->vk, c.vk);
        EXPECT_EQ(ev->ch, c.ch);
        EXPECT_EQ(ev->mods, c.mods);
    }
}

TEST(SdlKeymap, UnknownAndModifierKeysGiveNothing) {
    // The euro sign is refused although 0xE9 above is accepted: being outside ASCII does not
    // decide it.
    const SDL_Keycode ignored[] = {SDLK_LSHIFT,      SDLK_RCTRL,    SDLK_LALT,    SDLK_LGUI, SDLK_CAPSLOCK,
                                   SDLK_PRINTSCREEN, SDLK_VOLUMEUP, SDLK_UNKNOWN, 0x20AC /* euro sign */};
    for (SDL_Keycode sym : ignored) {
        EXPECT_FALSE(translate_key(sym, 0)) << SDL_GetKeyName(sym);
    }
    EXPECT_TRUE(is_modifier_key(SDLK_RSHIFT));
    EXPECT_TRUE(is_alt_key(SDLK_RALT));
    EXPECT_FALSE(is_alt_key(SDLK_a));
    EXPECT_FALSE(is_modifier_key(SDLK_a));
}

// A script's `key` command and the same key on the host keyboard must reach
// the window manager as the same event.
TEST(SdlKeymap, AgreesWithScriptChords) {
    struct Case {
        const char* chord;
        SDL_Keycode sym;
        std::uint16_t sdl_mod;
    };
    // "Alt+F" is paired with a plain SDLK_f, so the chord's capital letter must not imply Shift:
    // both sides give 'f' with KC_ALT.
    const Case cases[] = {
        {"Enter", SDLK_RETURN, 0},
        {"Escape", SDLK_ESCAPE, 0},
        {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT},
        {"Alt+F4", SDLK_F4, KMOD_LALT},
        {"Alt+F", SDLK_f, KMOD_LALT},
        {"Alt+Space", SDLK_SPACE, KMOD_LALT},
        {"Down", SDLK_DOWN, 0},
        {"q", SDLK_q, 0},
        {"Shift+q", SDLK_q, KMOD_LSHIFT},
        {"F10", SDLK_F10, 0},
        {"Ctrl+x", SDLK_x, KMOD_LCTRL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        std::string error;
        const auto scripted = parse_key_chord(c.chord, &error);
        const auto typed = translate_key(c.sym, c.sdl_mod);
        ASSERT_TRUE(scripted) << error;
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->vk, scripted->vk);
        EXPECT_EQ(typed->ch, scripted->ch);
        EXPECT_EQ(typed->mods, scripted->mods);
    }
}

TEST(AltTapDetector, OnlyAnAltPressedAndReleasedAloneIsATap) {
    AltTapDetector tap;
    tap.alt_down();
    EXPECT_TRUE(tap.alt_up());

    tap.alt_down();
    // Any input between press and release spoils the tap, so the release reports false.
    tap.other_input();  // Alt+F
    EXPECT_FALSE(tap.alt_up());

    EXPECT_FALSE(tap.alt_up());  // a release without a press

    // A fresh press works again after a spoiled one; the first release then uses it up.
    tap.alt_down();
    EXPECT_TRUE(tap.alt_up());
    EXPECT_FALSE(tap.alt_up());  // one tap, one event
}

}  // namespace
}  // namespace vwm
