// WC_BUTTON with BS_PUSHBUTTON: a raised button that sinks while the mouse
// holds it down over it and, when released over it (or pressed with Space,
// or Enter while it has the focus), tells its owner with
//   WM_COMMAND mp1 = MPFROM2SHORT(id, 0)
//              mp2 = MPFROM2SHORT(CMDSRC_PUSHBUTTON, 1 if the mouse chose it, 0 for a key)
// posted to its owner (its parent when it has none). BS_DEFAULT marks the
// button that Enter chooses in its dialog: it gets a thicker dark border.
// Keys it does not use travel on to its parent through the default procedure.
#pragma once

#include "core/window_manager.h"

namespace vwm::controls {

class PushButtonExtra : public WindowExtra {
  public:
    bool tracking = false;  // the mouse went down on the button and is still down
    bool pressed = false;   // drawn sunk in: tracking with the pointer over it

    void dump(nlohmann::ordered_json& entry) const override;
};

MRESULT push_button_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

bool is_push_button(const Window& w);
bool is_default_button(const Window& w);
// Sets or clears BS_DEFAULT and redraws the button; false if hwnd is no push button.
bool set_default_button(WindowManager& wm, HWND hwnd, bool is_default);
bool button_has_focus(const WindowManager& wm, HWND hwnd);
// Gives the button the focus; false if it cannot take it (disabled, hidden, gone).
bool focus_button(WindowManager& wm, HWND hwnd);
// Chooses the button as a key would: its owner gets the WM_COMMAND. False
// (and nothing sent) if it is no push button or does not accept input.
bool press_button(WindowManager& wm, HWND hwnd);

// A push button to a screen reader: its label, enabled and default states,
// and "click", which tells the owner as a click does.
extern const AccessibleClass kPushButtonAccessible;

}  // namespace vwm::controls
