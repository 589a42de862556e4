// The Alt and modifier keys of a native keyboard, before a key is
// translated: Alt pressed and released alone is one VK_ALT key, a held
// Alt's repeats are no new presses, and modifier keys alone give nothing.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <optional>

#include "display/input_event.h"
#include "drivers/keys/alt_tap_detector.h"
#include "drivers/keys/xkb/xkb_keymap.h"
#include "vwm/wm.h"

namespace vwm {

class XkbModifierKeys {
  public:
    enum class Step {
        AltTap,     // report VK_ALT
        Nothing,    // the key gives no event
        Translate,  // translate the key as usual
    };

    Step on_key(xkb_keysym_t sym, bool press) {
        if (is_alt_keysym(sym)) {
            if (!press) {
                alt_held_ = false;
                return alt_.alt_up() ? Step::AltTap : Step::Nothing;
            }
            if (!alt_held_)  // held keys repeat as presses alone
                alt_.alt_down();
            alt_held_ = true;
            return Step::Nothing;
        }
        if (!press || is_modifier_keysym(sym))
            return Step::Nothing;
        alt_.other_input();
        return Step::Translate;
    }
    struct Key {
        std::optional<InputEvent> event;  // nullopt: the key gives none
        bool typed = false;               // a key other than a modifier went down
    };
    // The window manager's key for a key going down or up, with the window
    // and time of `stamp`: VK_ALT for an Alt tap, the translated press
    // (`read_press()`, asked only then) for any other key pressed, none for
    // modifier keys alone, releases and keys it does not know.
    template <typename ReadPress>
    Key key_event(xkb_keysym_t sym, bool press, const InputEvent& stamp, ReadPress read_press) {
        switch (on_key(sym, press)) {
            case Step::AltTap: {
                InputEvent ev = stamp;
                ev.kind = InputKind::Key;
                ev.vk = VK_ALT;
                return Key{ev, false};
            }
            case Step::Nothing:
                return Key{};
            case Step::Translate:
                break;
        }
        Key key{translate_xkb_key(read_press()), true};
        if (key.event) {
            key.event->window = stamp.window;
            key.event->time = stamp.time;
        }
        return key;
    }
    // A button went down: Alt held with it is a chord.
    void other_input() { alt_.other_input(); }
    // The keyboard went to another window, which may get the Alt release.
    void focus_lost() {
        alt_.other_input();
        alt_held_ = false;
    }

  private:
    AltTapDetector alt_;
    bool alt_held_ = false;
};

}  // namespace vwm
