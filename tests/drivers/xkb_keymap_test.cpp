// Key symbols as xkbcommon reports them, to the window manager's keys.
#include "drivers/keys/xkb/xkb_keymap.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "drivers/keys/xkb/xkb_modifier_keys.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

// Follows a key from its xkb symbols to the event the window manager gets. The table of presses
// goes through translate_xkb_key, arrays holding one symbol per layout go through chord_base, and
// single symbols go through the two predicates that sort modifiers from other keys. The last two
// tests drive an XkbModifierKeys object, which remembers earlier keys, so the order of their calls
// decides what comes out.
constexpr std::uint16_t S = KC_SHIFT;
constexpr std::uint16_t C = KC_CTRL;
constexpr std::uint16_t A = KC_ALT;

// A character key has virtual key 0 and its code page 437 byte in ch, a function or cursor key has
// ch 0, and the space bar alone fills both.
struct KeyCase {
    const char* what;
    XkbKeyPress press;
    std::optional<std::pair<std::uint16_t, std::uint8_t>> vk_ch;  // nullopt: no key event
};

TEST(XkbKeymap, KeysBecomeVirtualKeysOrCharacters) {
    // Each press gives the symbol with the modifiers applied, the key's base symbol, the modifiers
    // and the Caps Lock state. Which symbol counts depends on the modifiers: {exclam, 1} with
    // Shift gives '!', but with Ctrl+Shift it gives '1'. With Alt the base symbol is used too, so
    // {Cyrillic_a, f} gives 'f', and Shift or Caps Lock turns that into 'F'.
    const KeyCase cases[] = {
        {"Return", {XKB_KEY_Return, XKB_KEY_Return, 0, false}, {{VK_NEWLINE, 0}}},
        {"keypad Enter", {XKB_KEY_KP_Enter, XKB_KEY_KP_Enter, 0, false}, {{VK_NEWLINE, 0}}},
        {"Escape", {XKB_KEY_Escape, XKB_KEY_Escape, 0, false}, {{VK_ESC, 0}}},
        {"Tab", {XKB_KEY_Tab, XKB_KEY_Tab, 0, false}, {{VK_TAB, 0}}},
        {"Shift+Tab as the layout names it",
         {XKB_KEY_ISO_Left_Tab, XKB_KEY_Tab, S, false},
         {{VK_BACKTAB, 0}}},
        {"Shift+Tab as plain Tab", {XKB_KEY_Tab, XKB_KEY_Tab, S, false}, {{VK_BACKTAB, 0}}},
        {"F1", {XKB_KEY_F1, XKB_KEY_F1, 0, false}, {{VK_F1, 0}}},
        {"F10", {XKB_KEY_F10, XKB_KEY_F10, 0, false}, {{VK_F10, 0}}},
        {"Alt+F4", {XKB_KEY_F4, XKB_KEY_F4, A, false}, {{VK_F4, 0}}},
        {"F12", {XKB_KEY_F12, XKB_KEY_F12, 0, false}, {{VK_F1 + 11, 0}}},
        {"arrows", {XKB_KEY_Left, XKB_KEY_Left, 0, false}, {{VK_LEFT, 0}}},
        {"keypad arrow without Num Lock", {XKB_KEY_KP_Down, XKB_KEY_KP_Down, 0, false}, {{VK_DOWN, 0}}},
        {"Home", {XKB_KEY_Home, XKB_KEY_Home, 0, false}, {{VK_HOME, 0}}},
        {"End", {XKB_KEY_End, XKB_KEY_End, 0, false}, {{VK_END, 0}}},
        {"BackSpace", {XKB_KEY_BackSpace, XKB_KEY_BackSpace, 0, false}, {{VK_BACKSPACE, 0}}},
        {"Delete", {XKB_KEY_Delete, XKB_KEY_Delete, 0, false}, {{VK_DELETE, 0}}},
        {"space", {XKB_KEY_space, XKB_KEY_space, 0, false}, {{VK_SPACE, ' '}}},
        {"Alt+space", {XKB_KEY_space, XKB_KEY_space, A, false}, {{VK_SPACE, ' '}}},
        {"letter", {XKB_KEY_x, XKB_KEY_x, 0, false}, {{0, 'x'}}},
        {"shifted letter", {XKB_KEY_X, XKB_KEY_x, S, false}, {{0, 'X'}}},
        {"shifted digit gives the layout's symbol", {XKB_KEY_exclam, XKB_KEY_1, S, false}, {{0, '!'}}},
        {"keypad digit with Num Lock", {XKB_KEY_KP_1, XKB_KEY_KP_End, 0, false}, {{0, '1'}}},
        {"Latin-1 letter in code page 437", {XKB_KEY_eacute, XKB_KEY_eacute, 0, false}, {{0, 0x82}}},
        {"character code page 437 lacks", {XKB_KEY_EuroSign, XKB_KEY_EuroSign, 0, false}, std::nullopt},
        {"Alt+F", {XKB_KEY_f, XKB_KEY_f, A, false}, {{0, 'f'}}},
        {"Alt+F on a non-Latin layout", {XKB_KEY_Cyrillic_a, XKB_KEY_f, A, false}, {{0, 'f'}}},
        {"Alt+Shift+F", {XKB_KEY_F, XKB_KEY_f, A | S, false}, {{0, 'F'}}},
        {"Alt+F with Caps Lock", {XKB_KEY_F, XKB_KEY_f, A, true}, {{0, 'F'}}},
        {"Ctrl+Shift+digit is the digit", {XKB_KEY_exclam, XKB_KEY_1, C | S, false}, {{0, '1'}}},
        {"Ctrl+A", {XKB_KEY_a, XKB_KEY_a, C, false}, {{0, 'a'}}},
        {"Shift alone", {XKB_KEY_Shift_L, XKB_KEY_Shift_L, S, false}, std::nullopt},
        {"no symbol", {XKB_KEY_NoSymbol, XKB_KEY_NoSymbol, 0, false}, std::nullopt},
        {"a function key we do not know",
         {XKB_KEY_XF86AudioMute, XKB_KEY_XF86AudioMute, 0, false},
         std::nullopt},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ev = translate_xkb_key(c.press);
        // A mismatch must stop the test here, since the checks below dereference vk_ch whenever ev
        // holds a value.
        ASSERT_EQ(ev.has_value(), c.vk_ch.has_value());
        if (!ev)
            continue;
        EXPECT_EQ(ev->kind, InputKind::Key);
        EXPECT_EQ(ev->vk, c.vk_ch->first);
        EXPECT_EQ(ev->ch, c.vk_ch->second);
        // The modifiers come through unchanged even when they have already shaped the key:
        // Shift+Tab becomes VK_BACKTAB and still carries KC_SHIFT.
        EXPECT_EQ(ev->mods, c.press.mods);
    }
}

TEST(XkbKeymap, ChordsUseALatinLayoutWhereTheActiveOneIsNot) {
    // One symbol per layout for the same key; the second argument of chord_base is the index of
    // the active layout.
    const std::array<xkb_keysym_t, 2> latin_second = {XKB_KEY_Cyrillic_a, XKB_KEY_f};
    EXPECT_EQ(chord_base(latin_second, 0), XKB_KEY_f);
    EXPECT_EQ(chord_base(latin_second, 1), XKB_KEY_f);
    const std::array<xkb_keysym_t, 2> both_latin = {XKB_KEY_y, XKB_KEY_z};  // a German layout second
    EXPECT_EQ(chord_base(both_latin, 1), XKB_KEY_z) << "the active layout wins when it is Latin";
    const std::array<xkb_keysym_t, 1> only_cyrillic = {XKB_KEY_Cyrillic_a};
    // With no Latin layout to turn to, the active layout's own symbol comes back rather than
    // XKB_KEY_NoSymbol, which is the answer for an empty list.
    EXPECT_EQ(chord_base(only_cyrillic, 0), XKB_KEY_Cyrillic_a);
    EXPECT_EQ(chord_base({}, 0), XKB_KEY_NoSymbol);
    EXPECT_EQ(chord_base(both_latin, 7), XKB_KEY_y) << "a bad layout index finds a Latin one";
}

TEST(XkbKeymap, AltAndModifierKeys) {
    // The level 3 shift counts as Alt here, so both predicates must accept it along with Meta and
    // the two Alt keys.
    for (const xkb_keysym_t sym : {XKB_KEY_Alt_L, XKB_KEY_Alt_R, XKB_KEY_Meta_L, XKB_KEY_ISO_Level3_Shift}) {
        EXPECT_TRUE(is_alt_keysym(sym)) << sym;
        EXPECT_TRUE(is_modifier_keysym(sym)) << sym;
    }
    // These are modifiers without being Alt.
    for (const xkb_keysym_t sym : {XKB_KEY_Shift_L, XKB_KEY_Control_R, XKB_KEY_Caps_Lock, XKB_KEY_Super_L,
                                   XKB_KEY_Num_Lock, XKB_KEY_ISO_Next_Group, XKB_KEY_Mode_switch}) {
        EXPECT_FALSE(is_alt_keysym(sym)) << sym;
        EXPECT_TRUE(is_modifier_keysym(sym)) << sym;
    }
    for (const xkb_keysym_t sym : {XKB_KEY_a, XKB_KEY_F10, XKB_KEY_Return, XKB_KEY_space})
        EXPECT_FALSE(is_modifier_keysym(sym)) << sym;
}

// A native keyboard's keys through the modifier filter, as a driver sends
// them: each step the key, whether it goes down, and what comes out.
TEST(XkbModifierKeys, KeyEventsCarryTheStampAndReadThePressOnlyWhenTranslated) {
    // `typed` tells that the press was handed on for translation, not that an event came of it:
    // the unknown audio key is typed and still yields none. `read` matters only in typed steps, so
    // the others leave it empty.
    struct Step {
        const char* what;
        xkb_keysym_t sym;
        bool press;
        XkbKeyPress read;                 // what the keyboard's state says of it
        // A value of 0 is still an event, one that carries only a character, as for Alt+F; only
        // nullopt means that nothing comes out.
        std::optional<std::uint16_t> vk;  // nullopt: no event
        std::uint8_t ch;
        bool typed;
    };
    // The steps share one filter and can't be reordered. Alt down, a repeat and Alt up give
    // VK_ALT, so a repeat doesn't spoil the tap. In the second round F comes between down and up,
    // and the same release gives nothing.
    const Step steps[] = {
        {"Alt down", XKB_KEY_Alt_L, true, {}, std::nullopt, 0, false},
        {"Alt repeating while held", XKB_KEY_Alt_L, true, {}, std::nullopt, 0, false},
        {"Alt up alone is a tap", XKB_KEY_Alt_L, false, {}, VK_ALT, 0, false},
        {"Shift alone", XKB_KEY_Shift_L, true, {}, std::nullopt, 0, false},
        {"Alt down again", XKB_KEY_Alt_L, true, {}, std::nullopt, 0, false},
        {"F with Alt held", XKB_KEY_f, true, {XKB_KEY_f, XKB_KEY_f, A, false}, 0, 'f', true},
        {"F up", XKB_KEY_f, false, {}, std::nullopt, 0, false},
        {"Alt up after a chord is no tap", XKB_KEY_Alt_L, false, {}, std::nullopt, 0, false},
        {"a key the window manager does not know",
         XKB_KEY_XF86AudioMute,
         true,
         {XKB_KEY_XF86AudioMute, XKB_KEY_XF86AudioMute, 0, false},
         std::nullopt,
         0,
         true},
    };
    XkbModifierKeys keys;
    // The window and time differ from zero so that the checks below can tell a copied stamp from a
    // default one, also on the VK_ALT event, for which no press is read.
    InputEvent stamp;
    stamp.kind = InputKind::Key;
    stamp.window = 42;
    stamp.time = 1234;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        int reads = 0;
        // The callback stands in for querying the keyboard's state. It must run exactly once for a
        // translated press and not at all for modifiers and releases, which the counter checks
        // after the call.
        const auto key = keys.key_event(s.sym, s.press, stamp, [&] {
            ++reads;
            return s.read;
        });
        EXPECT_EQ(key.typed, s.typed);
        EXPECT_EQ(reads, s.typed ? 1 : 0);
        ASSERT_EQ(key.event.has_value(), s.vk.has_value());
        if (!key.event)
            continue;
        EXPECT_EQ(key.event->kind, InputKind::Key);
        EXPECT_EQ(key.event->vk, *s.vk);
        EXPECT_EQ(key.event->ch, s.ch);
        EXPECT_EQ(key.event->window, stamp.window);
        EXPECT_EQ(key.event->time, stamp.time);
    }
}

TEST(XkbModifierKeys, AltReleasedInAnotherWindowIsNoTap) {
    XkbModifierKeys keys;
    // A default stamp is enough, as only the presence of an event is checked.
    const InputEvent stamp;
    const auto none = [] { return XkbKeyPress{}; };
    keys.key_event(XKB_KEY_Alt_L, true, stamp, none);
    // Without this call the press and release would form a tap, as in the test above. The Alt_R
    // press after it starts afresh on the same filter, and there other_input() has to cancel the
    // tap.
    keys.focus_lost();
    EXPECT_FALSE(keys.key_event(XKB_KEY_Alt_L, false, stamp, none).event);
    keys.key_event(XKB_KEY_Alt_R, true, stamp, none);
    keys.other_input();  // a click with Alt held
    EXPECT_FALSE(keys.key_event(XKB_KEY_Alt_R, false, stamp, none).event);
}

}  // namespace
}  // namespace vwm
