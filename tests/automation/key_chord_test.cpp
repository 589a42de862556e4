/*
 * Table-driven checks of the two ways text becomes a key event: parse_key_chord reads names such
 * as "Alt+F4", and key_event_for_char takes one typed byte. Rows of accepted input list the
 * virtual key, character and modifier bits the event must carry. Rows of refused chords list a
 * fragment of the error text instead, so rewording a parser message means updating the table as
 * well.
 */
#include "automation/key_chord.h"

#include <gtest/gtest.h>

#include "vwm/wm.h"

namespace vwm {
namespace {

// A zero vk or ch means the event carries no virtual key or no character. Letters and digits set
// only ch, most named keys set only vk, and Space sets both.
struct ChordCase {
    const char* chord;
    std::uint16_t vk;
    std::uint8_t ch;
    std::uint16_t mods;
};

// Letter case in the chord is ignored and only Shift gives a capital: "X" yields 'x' while
// "Shift+a" yields 'A'. Shift does not map digits to symbols, so "Shift+5" keeps '5'. Shift+Tab
// changes the key to VK_BACKTAB and still keeps KC_SHIFT.
TEST(KeyChord, NamedKeysAndCombinations) {
    const ChordCase cases[] = {
        {"Enter", VK_NEWLINE, 0, 0},
        {"Escape", VK_ESC, 0, 0},
        {"Esc", VK_ESC, 0, 0},
        {"Tab", VK_TAB, 0, 0},
        {"Shift+Tab", VK_BACKTAB, 0, KC_SHIFT},
        {"Space", VK_SPACE, ' ', 0},
        {"Alt+Space", VK_SPACE, ' ', KC_ALT},
        {"F1", VK_F1, 0, 0},
        {"F4", VK_F4, 0, 0},
        {"F10", VK_F10, 0, 0},
        {"F12", VK_F1 + 11, 0, 0},
        {"Alt+F4", VK_F4, 0, KC_ALT},
        {"Alt", VK_ALT, 0, 0},
        {"Up", VK_UP, 0, 0},
        {"Down", VK_DOWN, 0, 0},
        {"Left", VK_LEFT, 0, 0},
        {"Right", VK_RIGHT, 0, 0},
        {"Home", VK_HOME, 0, 0},
        {"End", VK_END, 0, 0},
        {"PageUp", VK_PAGEUP, 0, 0},
        {"PageDown", VK_PAGEDOWN, 0, 0},
        {"Insert", VK_INSERT, 0, 0},
        {"Backspace", VK_BACKSPACE, 0, 0},
        {"Delete", VK_DELETE, 0, 0},
        {"x", 0, 'x', 0},
        {"X", 0, 'x', 0},
        {"7", 0, '7', 0},
        {"Alt+F", 0, 'f', KC_ALT},
        {"Alt+x", 0, 'x', KC_ALT},
        {"Shift+a", 0, 'A', KC_SHIFT},
        {"Ctrl+c", 0, 'c', KC_CTRL},
        {"Ctrl+Shift+Alt+q", 0, 'Q', KC_CTRL | KC_SHIFT | KC_ALT},
        {"Shift+5", 0, '5', KC_SHIFT},
        {"ENTER", VK_NEWLINE, 0, 0},
        {"alt+f4", VK_F4, 0, KC_ALT},
        {"sHiFt+TaB", VK_BACKTAB, 0, KC_SHIFT},
    };
    for (const ChordCase& c : cases) {
        SCOPED_TRACE(c.chord);
        std::string error;
        const auto ev = parse_key_chord(c.chord, &error);
        // Must be an ASSERT, because the lines below dereference ev.
        ASSERT_TRUE(ev) << error;
        EXPECT_EQ(ev->kind, InputKind::Key);
        EXPECT_EQ(ev->vk, c.vk);
        EXPECT_EQ(ev->ch, c.ch);
        EXPECT_EQ(ev->mods, c.mods);
    }
}

TEST(KeyChord, Rejected) {
    struct Case {
        const char* chord;
        const char* mentioned;
    };
    // The piece after the last plus is the key and the pieces before it are modifiers, so "Alt+"
    // lacks a key and "+F" has an empty modifier. Messages quote the piece in lower case: "Return"
    // is reported as "return". Alt alone is a key, but after another modifier it is refused.
    const Case cases[] = {
        {"", "\"\" is not a key name"},
        {"Return", "\"return\" is not a key name"},
        {"F0", "\"f0\""},
        {"F13", "\"f13\""},
        {"F01", "\"f01\""},
        {"Alt+", "\"\" is not a key name"},
        {"+F", "\"\" is not a modifier"},
        {"Alt++F", "\"\" is not a modifier"},
        {"F+Alt", "\"f\" is not a modifier"},
        {"Alt+Alt+F", "given twice"},
        {"Shift", "\"shift\" is not a key name"},
        {"Ctrl+Alt", "\"alt\" is not a key name"},
        {"Meta+F", "\"meta\" is not a modifier"},
        {"ab", "\"ab\""},
        {"!", "\"!\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        std::string error;
        EXPECT_FALSE(parse_key_chord(c.chord, &error));
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    }
}

TEST(KeyChord, TypedCharacters) {
    struct Case {
        std::uint8_t ch;
        std::uint16_t vk;
        std::uint16_t mods;
    };
    // A capital letter implies KC_SHIFT, but a symbol such as '!' does not. Bytes from 0x80 up
    // pass through as characters.
    const Case cases[] = {
        {'a', 0, 0}, {'Z', 0, KC_SHIFT}, {' ', VK_SPACE, 0}, {'~', 0, 0},
        {'!', 0, 0}, {0x82, 0, 0},       {0xFF, 0, 0},
    };
    for (const Case& c : cases) {
        // Cast so that the trace prints a number instead of a raw byte.
        SCOPED_TRACE(static_cast<int>(c.ch));
        const auto ev = key_event_for_char(c.ch);
        ASSERT_TRUE(ev);
        EXPECT_EQ(ev->kind, InputKind::Key);
        EXPECT_EQ(ev->ch, c.ch);
        EXPECT_EQ(ev->vk, c.vk);
        EXPECT_EQ(ev->mods, c.mods);
    }
    // Control codes have no typed form, not even tab (0x09) or carriage return (0x0D); a script
    // reaches those keys by name.
    for (std::uint8_t control : {0x00, 0x09, 0x0A, 0x0D, 0x1B, 0x1F, 0x7F}) {
        EXPECT_FALSE(key_event_for_char(control)) << static_cast<int>(control);
    }
}

}  // namespace
}  // namespace vwm
