// The xkbcommon objects a keyboard lives on: the context, the keymap the
// server or compositor gave, and the modifier and layout state over it.
// A new keymap replaces the old one only once its state could be made, so
// a bad keymap never leaves the keyboard without one.
#pragma once

#include <xkbcommon/xkbcommon.h>

namespace vwm {

class XkbKeyboardState {
  public:
    XkbKeyboardState() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}
    ~XkbKeyboardState() {
        xkb_state_unref(state_);
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    XkbKeyboardState(const XkbKeyboardState&) = delete;
    XkbKeyboardState& operator=(const XkbKeyboardState&) = delete;

    // Null when xkbcommon could not make one: no keymap can be read then.
    xkb_context* context() const { return context_; }
    // Null until a keymap was taken.
    xkb_keymap* keymap() const { return keymap_; }
    xkb_state* state() const { return state_; }

    // Takes `keymap` (null: none could be read) with the state that
    // `make_state` makes over it; false, and the old pair kept, when
    // either is null.
    template <typename MakeState>
    bool take(xkb_keymap* keymap, MakeState make_state) {
        if (keymap == nullptr)
            return false;
        xkb_state* state = make_state(keymap);
        if (state == nullptr) {
            xkb_keymap_unref(keymap);
            return false;
        }
        xkb_state_unref(state_);
        xkb_keymap_unref(keymap_);
        keymap_ = keymap;
        state_ = state;
        return true;
    }

  private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

}  // namespace vwm
