/*
 * Turns xkbcommon key symbols into the window manager's key events, and into a fuller record of
 * the key for assistive technology. For a press, read_key_press gathers the symbol, modifiers and
 * chord symbol from the xkb state, and translate_xkb_key maps that result without touching
 * xkbcommon's state again. read_native_key queries the state separately and also handles releases.
 * Nothing is kept between calls, so each answer depends on the state as the caller has updated it
 * so far.
 */
#include "drivers/keys/xkb/xkb_keymap.h"

#include <vector>

#include "base/cp437.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

struct KeyMapping {
    xkb_keysym_t sym;
    std::uint16_t vk;
};

// Keypad keys without Num Lock act as the keys they are printed with.
constexpr KeyMapping kVirtualKeys[] = {
    {XKB_KEY_Return, VK_NEWLINE},
    {XKB_KEY_KP_Enter, VK_NEWLINE},
    {XKB_KEY_Escape, VK_ESC},
    {XKB_KEY_Tab, VK_TAB},
    {XKB_KEY_KP_Tab, VK_TAB},
    {XKB_KEY_ISO_Left_Tab, VK_BACKTAB},
    {XKB_KEY_BackSpace, VK_BACKSPACE},
    {XKB_KEY_Delete, VK_DELETE},
    {XKB_KEY_KP_Delete, VK_DELETE},
    {XKB_KEY_Insert, VK_INSERT},
    {XKB_KEY_KP_Insert, VK_INSERT},
    {XKB_KEY_Home, VK_HOME},
    {XKB_KEY_KP_Home, VK_HOME},
    {XKB_KEY_End, VK_END},
    {XKB_KEY_KP_End, VK_END},
    {XKB_KEY_Prior, VK_PAGEUP},
    {XKB_KEY_KP_Prior, VK_PAGEUP},
    {XKB_KEY_Next, VK_PAGEDOWN},
    {XKB_KEY_KP_Next, VK_PAGEDOWN},
    {XKB_KEY_Left, VK_LEFT},
    {XKB_KEY_KP_Left, VK_LEFT},
    {XKB_KEY_Right, VK_RIGHT},
    {XKB_KEY_KP_Right, VK_RIGHT},
    {XKB_KEY_Up, VK_UP},
    {XKB_KEY_KP_Up, VK_UP},
    {XKB_KEY_Down, VK_DOWN},
    {XKB_KEY_KP_Down, VK_DOWN},
    {XKB_KEY_F1, VK_F1},
    {XKB_KEY_F2, VK_F1 + 1},
    {XKB_KEY_F3, VK_F1 + 2},
    {XKB_KEY_F4, VK_F1 + 3},
    {XKB_KEY_F5, VK_F1 + 4},
    {XKB_KEY_F6, VK_F1 + 5},
    {XKB_KEY_F7, VK_F1 + 6},
    {XKB_KEY_F8, VK_F1 + 7},
    {XKB_KEY_F9, VK_F1 + 8},
    {XKB_KEY_F10, VK_F1 + 9},
    {XKB_KEY_F11, VK_F1 + 10},
    {XKB_KEY_F12, VK_F1 + 11},
    {XKB_KEY_KP_F1, VK_F1},
    {XKB_KEY_KP_F2, VK_F1 + 1},
    {XKB_KEY_KP_F3, VK_F1 + 2},
    {XKB_KEY_KP_F4, VK_F1 + 3},
};

bool is_printable_ascii(xkb_keysym_t sym) {
    const char32_t c = xkb_keysym_to_utf32(sym);
    return c > 0x20 && c < 0x7F;
}

// Space and everything below it give nullopt, including the 0 xkbcommon returns for a symbol with
// no character. The second test drops characters whose CP437 byte falls in the control range, so a
// caller never gets a byte under 0x20.
std::optional<std::uint8_t> cp437_of(xkb_keysym_t sym) {
    const char32_t c = xkb_keysym_to_utf32(sym);
    if (c <= 0x20 || c == 0x7F)
        return std::nullopt;
    const auto byte = unicode_to_cp437(c);
    if (!byte || *byte < 0x20)
        return std::nullopt;
    return byte;
}

}  // namespace

std::optional<InputEvent> translate_xkb_key(const XkbKeyPress& key) {
    InputEvent ev;
    ev.kind = InputKind::Key;
    ev.mods = key.mods;
    for (const KeyMapping& m : kVirtualKeys) {
        if (m.sym == key.sym) {
            ev.vk = m.vk;
            // Layouts that send plain Tab with Shift held end up with the same key as those that
            // send ISO_Left_Tab.
            if (ev.vk == VK_TAB && (ev.mods & KC_SHIFT))
                ev.vk = VK_BACKTAB;
            return ev;
        }
    }
    // Space needs its own branch because cp437_of rejects 0x20. It also carries both a virtual key
    // and a character.
    if (key.sym == XKB_KEY_space || key.sym == XKB_KEY_KP_Space) {
        ev.vk = VK_SPACE;
        ev.ch = ' ';
        return ev;
    }
    const bool chord = (key.mods & (KC_CTRL | KC_ALT)) != 0;
    if (chord && key.base_sym != XKB_KEY_NoSymbol) {
        xkb_keysym_t base = key.base_sym;
        // Folding capitals first lets one range test cover both cases; the final case comes from
        // the modifiers alone.
        if (base >= XKB_KEY_A && base <= XKB_KEY_Z)
            base = base - XKB_KEY_A + XKB_KEY_a;
        if (base >= XKB_KEY_a && base <= XKB_KEY_z) {
            // Shift and Caps Lock cancel out: Ctrl+Shift+F gives 'F' with Caps Lock off, but 1 !=
            // 1 is false with it on, giving 'f'.
            const bool upper = ((key.mods & KC_SHIFT) != 0) != key.caps_lock;
            ev.ch = static_cast<std::uint8_t>(upper ? base - XKB_KEY_a + 'A' : base - XKB_KEY_a + 'a');
            return ev;
        }
        // Other keys keep their unshifted character, so Ctrl+Shift+1 on a US layout gives '1', not
        // '!'. A base symbol without a usable CP437 byte falls through to the shifted symbol
        // below.
        if (const auto byte = cp437_of(base)) {
            ev.ch = *byte;
            return ev;
        }
    }
    if (const auto byte = cp437_of(key.sym)) {
        ev.ch = *byte;
        return ev;
    }
    return std::nullopt;
}

xkb_keysym_t chord_base(std::span<const xkb_keysym_t> unshifted_by_layout, std::size_t active_layout) {
    // The bounds test also covers xkbcommon's invalid layout index, which is larger than any real
    // one. With a Cyrillic letter in layout 0 (active) and 'a' in layout 1, this test fails and
    // the loop returns 'a'.
    if (active_layout < unshifted_by_layout.size() && is_printable_ascii(unshifted_by_layout[active_layout]))
        return unshifted_by_layout[active_layout];
    for (const xkb_keysym_t sym : unshifted_by_layout) {
        if (is_printable_ascii(sym))
            return sym;
    }
    return active_layout < unshifted_by_layout.size() ? unshifted_by_layout[active_layout] : XKB_KEY_NoSymbol;
}

bool is_alt_keysym(xkb_keysym_t sym) {
    switch (sym) {
        case XKB_KEY_Alt_L:
        case XKB_KEY_Alt_R:
        case XKB_KEY_Meta_L:
        case XKB_KEY_Meta_R:
        case XKB_KEY_ISO_Level3_Shift:  // the right Alt key of many layouts
            return true;
        default:
            return false;
    }
}

// The ranges rely on the numeric order of the keysym constants. Alt keys count as modifiers too,
// so a caller that treats Alt specially must test is_alt_keysym first, as XkbModifierKeys does.
bool is_modifier_keysym(xkb_keysym_t sym) {
    // Shift_L .. Hyper_R, the ISO lock and level keys, Num Lock, Mode_switch.
    return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) ||
           (sym >= XKB_KEY_ISO_Lock && sym <= XKB_KEY_ISO_Last_Group_Lock) || sym == XKB_KEY_Num_Lock ||
           sym == XKB_KEY_Mode_switch || is_alt_keysym(sym);
}

XkbKeyPress read_key_press(xkb_state* state, xkb_keymap* keymap, xkb_keycode_t code) {
    XkbKeyPress key;
    key.sym = xkb_state_key_get_one_sym(state, code);
    // The query returns -1 when the keymap lacks the modifier, so the result must be compared with
    // 0 and not used as a boolean.
    if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
        key.mods |= KC_SHIFT;
    if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0)
        key.mods |= KC_CTRL;
    if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0)
        key.mods |= KC_ALT;
    key.caps_lock = xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CAPS, XKB_STATE_MODS_EFFECTIVE) > 0;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, code);
    std::vector<xkb_keysym_t> unshifted;
    for (xkb_layout_index_t l = 0; l < layouts; ++l) {
        const xkb_keysym_t* syms = nullptr;
        const int n = xkb_keymap_key_get_syms_by_level(keymap, code, l, 0, &syms);
        // A layout with no symbol still gets an entry, which keeps the vector's index equal to the
        // layout number chord_base expects.
        unshifted.push_back(n > 0 ? syms[0] : XKB_KEY_NoSymbol);
    }
    key.base_sym = chord_base(unshifted, xkb_state_key_get_layout(state, code));
    return key;
}

NativeKey read_native_key(xkb_state* state, xkb_keymap* keymap, xkb_keycode_t code, bool pressed) {
    NativeKey key;
    key.pressed = pressed;
    key.keycode = static_cast<std::uint16_t>(code);
    if (state == nullptr || keymap == nullptr)
        return key;  // no keymap yet: the key by its code alone
    key.keysym = xkb_state_key_get_one_sym(state, code);
    // The X modifiers by their names: a keymap's own order may differ.
    static constexpr const char* kXModifiers[] = {
        XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CAPS, XKB_MOD_NAME_CTRL, "Mod1", "Mod2", "Mod3", "Mod4", "Mod5"};
    for (std::size_t bit = 0; bit < std::size(kXModifiers); ++bit) {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, kXModifiers[bit]);
        // A modifier the keymap lacks leaves its bit clear without moving the others: Mod1 is
        // entry 3, so it is 0x08 in any keymap.
        if (index != XKB_MOD_INVALID &&
            xkb_state_mod_index_is_active(state, index, XKB_STATE_MODS_EFFECTIVE) > 0)
            key.state |= static_cast<std::uint16_t>(1u << bit);
    }
    char text[16] = {};
    // The return value is the full length needed, even when the buffer was too small, so a length
    // of 16 or more means cut-off text and is refused below. With Ctrl held, 'a' comes back as
    // 0x01 and is therefore reported by its name.
    const int length = xkb_state_key_get_utf8(state, code, text, sizeof text);
    const auto first = static_cast<unsigned char>(text[0]);
    // Printable text is told as itself; a blank, control characters and
    // keys that type nothing by the key's name ("space", "Return", "KP_Enter").
    const bool printable =
        length > 0 && length < static_cast<int>(sizeof text) && first >= 0x20 && first != 0x7F;
    // Set before the blank is singled out: a space counts as text although its text is the name
    // "space".
    key.is_text = printable;
    if (printable && first != ' ') {
        key.text.assign(text, static_cast<std::size_t>(length));
    } else {
        char name[64] = {};
        if (xkb_keysym_get_name(key.keysym, name, sizeof name) > 0)
            key.text = name;
    }
    return key;
}

}  // namespace vwm
