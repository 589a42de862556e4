// The client area of a message box: it paints the icon and the text, holds
// the buttons, and turns the user's choice into the end of the box's modal
// loop.
//
// Keys (they reach it from the focused button):
//   Enter               the focused button (the button itself handles it),
//                       the default button if no button has the focus
//   a mnemonic letter   its button, with or without Alt, either case
//   Tab, Right, Down    focus to the next button (wrapping);
//   Shift+Tab, Left, Up focus to the previous one. The default emphasis
//                       moves along with the focus.
//   Escape              the answer that does nothing: Cancel where the style
//                       has it, else No (MB_YESNO), else the only button
//                       (MB_OK, MB_ENTER); nothing for Abort/Retry/Ignore
// WM_CLOSE (Alt+F4 or the host's close, through the frame) means what
// Escape means.
#pragma once

#include <string_view>
#include <vector>

#include "controls/message_box/layout.h"
#include "controls/message_box/style.h"
#include "core/window_manager.h"

namespace vwm::controls {

inline constexpr std::string_view kMessageBoxClientClass = "WC_MSGBOXCLIENT";

class MessageBoxClientExtra : public WindowExtra {
  public:
    HWND frame = 0;
    MessageBoxStyle style;
    MessageBoxLayout layout;
    std::vector<HWND> buttons;  // in the order of style.buttons

    void dump(nlohmann::ordered_json& entry) const override;
};

MRESULT message_box_client_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// The box's text as a label (and its picture as an icon).
extern const AccessibleClass kMessageBoxClientAccessible;

// Creates the buttons that the client's extra describes, the default one
// with BS_DEFAULT; false if one cannot be created.
bool create_message_box_buttons(WindowManager& wm, HWND client);
// The button that starts with the focus.
HWND default_message_box_button(WindowManager& wm, HWND client);

}  // namespace vwm::controls
