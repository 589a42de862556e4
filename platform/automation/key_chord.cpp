/*
 * Turns chord text such as "Ctrl+F4" into a key event and back again. Parsing lowers the text,
 * splits it at each plus sign, reads every part but the last as a modifier and looks the last one
 * up as a key. Formatting builds a chord from an event and then parses it again, so the two
 * directions cannot drift apart. Both share one table of key names. Single typed characters take a
 * separate, direct route.
 */
#include "automation/key_chord.h"

#include <array>
#include <cctype>
#include <vector>

#include "base/message_quote.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

// One spelling of a key in lower case, with the virtual key and the character its event carries.
// Zero in ch means the key types no character.
struct NamedKey {
    std::string_view name;
    std::uint16_t vk;
    std::uint8_t ch;
};

// Order matters where two names share a virtual key: formatting takes the first match, so VK_ESC
// is written "Escape" and never "Esc".
constexpr std::array<NamedKey, 16> kNamedKeys = {{
    {"enter", VK_NEWLINE, 0},
    {"escape", VK_ESC, 0},
    {"esc", VK_ESC, 0},
    {"tab", VK_TAB, 0},
    {"space", VK_SPACE, ' '},
    {"up", VK_UP, 0},
    {"down", VK_DOWN, 0},
    {"left", VK_LEFT, 0},
    {"right", VK_RIGHT, 0},
    {"home", VK_HOME, 0},
    {"end", VK_END, 0},
    {"pageup", VK_PAGEUP, 0},
    {"pagedown", VK_PAGEDOWN, 0},
    {"insert", VK_INSERT, 0},
    {"backspace", VK_BACKSPACE, 0},
    {"delete", VK_DELETE, 0},
}};

constexpr int kFunctionKeys = 12;

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::uint16_t> modifier_flag(std::string_view name) {
    if (name == "shift")
        return KC_SHIFT;
    if (name == "ctrl")
        return KC_CTRL;
    if (name == "alt")
        return KC_ALT;
    return std::nullopt;
}

// F1..F12 are consecutive virtual keys.
std::optional<std::uint16_t> function_key(std::string_view name) {
    // A lone "f" is too short to match here and so falls through to the letter case in
    // key_for_name.
    if (name.size() < 2 || name.size() > 3 || name[0] != 'f')
        return std::nullopt;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // Refusing a leading zero leaves one spelling per key: "f1" passes, "f01" and "f0" do not. For
    // "f12", n is 12 and the result is VK_F1 + 11.
    if (name[1] == '0' || n < 1 || n > kFunctionKeys)
        return std::nullopt;
    return static_cast<std::uint16_t>(VK_F1 + n - 1);
}

std::optional<InputEvent> key_for_name(std::string_view name) {
    InputEvent ev;
    ev.kind = InputKind::Key;
    for (const NamedKey& key : kNamedKeys) {
        if (key.name == name) {
            ev.vk = key.vk;
            ev.ch = key.ch;
            return ev;
        }
    }
    if (const auto vk = function_key(name)) {
        ev.vk = *vk;
        return ev;
    }
    // Letters and digits are identified by ch alone; vk is left at its default.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        ev.ch = static_cast<std::uint8_t>(name[0]);  // already lower case
        return ev;
    }
    return std::nullopt;
}

// The result always has at least one part, which lets the caller use back(). Empty parts are kept,
// so "ctrl+" gives "ctrl" and "", and the empty name is then refused as a key.
std::vector<std::string> split_on_plus(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = text.find('+', start);
        parts.push_back(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos)
            return parts;
        start = plus + 1;
    }
}

}  // namespace

// The caller must pass a valid error pointer, because each failure writes through it. Messages
// quote the chord as it was given but the faulty part in lower case.
std::optional<InputEvent> parse_key_chord(std::string_view chord, std::string* error) {
    const std::string original(chord);
    const std::vector<std::string> parts = split_on_plus(lower(chord));
    std::uint16_t mods = 0;
    // The bound is written i + 1 < size so that the last part, the key itself, is left out.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto flag = modifier_flag(parts[i]);
        if (!flag) {
            *error = "key " + message_quote(original) + ": " + message_quote(parts[i]) +
                     " is not a modifier (Shift, Ctrl or Alt)";
            return std::nullopt;
        }
        if (mods & *flag) {
            *error =
                "key " + message_quote(original) + ": modifier " + message_quote(parts[i]) + " given twice";
            return std::nullopt;
        }
        mods |= *flag;
    }
    const std::string& name = parts.back();
    // Alt counts as a key only when it is the sole part; "Shift+Alt" goes on to key_for_name and
    // fails there.
    if (parts.size() == 1 && name == "alt") {
        InputEvent ev;
        ev.kind = InputKind::Key;
        ev.vk = VK_ALT;
        return ev;
    }
    auto ev = key_for_name(name);
    if (!ev) {
        *error = "key " + message_quote(original) + ": " + message_quote(name) +
                 " is not a key name (Enter, Escape, Tab, Space, F1..F12, Up, Down, Left, Right, Home, End, "
                 "PageUp, PageDown, Insert, Backspace, Delete, a letter or a digit, or Alt alone)";
        return std::nullopt;
    }
    ev->mods = mods;
    // Tab with Shift has a virtual key of its own, yet KC_SHIFT stays set in mods as well.
    if ((mods & KC_SHIFT) && ev->vk == VK_TAB)
        ev->vk = VK_BACKTAB;
    // Shift changes only letters: "Shift+q" carries 'Q', while "Shift+1" still carries '1'.
    if ((mods & KC_SHIFT) && ev->ch >= 'a' && ev->ch <= 'z')
        ev->ch = static_cast<std::uint8_t>(ev->ch - 'a' + 'A');
    return ev;
}

std::optional<InputEvent> key_event_for_char(std::uint8_t cp437) {
    if (cp437 < 0x20 || cp437 == 0x7F)
        return std::nullopt;
    InputEvent ev;
    ev.kind = InputKind::Key;
    ev.ch = cp437;
    if (cp437 == ' ')
        ev.vk = VK_SPACE;
    if (cp437 >= 'A' && cp437 <= 'Z')
        ev.mods = KC_SHIFT;
    return ev;
}

std::optional<std::string> format_key_chord(const InputEvent& key) {
    if (key.kind != InputKind::Key)
        return std::nullopt;
    std::string name;
    // Other bits in mods are dropped here and in the final comparison, so they never prevent a
    // chord from being written.
    std::uint16_t mods = key.mods & (KC_SHIFT | KC_CTRL | KC_ALT);
    if (key.vk == VK_ALT && key.ch == 0 && mods == 0) {
        name = "Alt";
    } else if (key.vk == VK_BACKTAB) {
        name = "Tab";
        // Shift is added to make the text "Shift+Tab". An event that lacked the flag is still
        // refused by the comparison below.
        mods |= KC_SHIFT;
    } else if (key.vk >= VK_F1 && key.vk < VK_F1 + kFunctionKeys) {
        name = 'F' + std::to_string(key.vk - VK_F1 + 1);
    } else if (key.vk != 0) {
        for (const NamedKey& k : kNamedKeys) {
            if (k.vk == key.vk) {
                name = std::string(k.name);
                name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
                break;
            }
        }
    } else if (std::isalnum(static_cast<unsigned char>(key.ch))) {
        name = std::string(1, static_cast<char>(std::tolower(key.ch)));
    }
    if (name.empty())
        return std::nullopt;
    std::string chord;
    if (mods & KC_SHIFT)
        chord += "Shift+";
    if (mods & KC_CTRL)
        chord += "Ctrl+";
    if (mods & KC_ALT)
        chord += "Alt+";
    chord += name;
    // Only a chord that stands for exactly this event is worth writing.
    std::string error;
    // This catches events that resemble a chord but differ in detail. For example, 'A' without
    // KC_SHIFT is written "a", which reads back as 'a', so the result is nullopt.
    const auto back = parse_key_chord(chord, &error);
    if (!back || back->vk != key.vk || back->ch != key.ch ||
        back->mods != (key.mods & (KC_SHIFT | KC_CTRL | KC_ALT)))
        return std::nullopt;
    return chord;
}

}  // namespace vwm
