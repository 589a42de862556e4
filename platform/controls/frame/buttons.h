// The minimise and maximise/restore buttons at the right of the title strip:
// one window (id FID_MINMAX) holding the buttons the frame flags ask for.
// A button looks pressed while the mouse holds it down over it, and
// releasing it there sends the frame its WM_SYSCOMMAND.
#pragma once

#include "core/window_manager.h"

namespace vwm::controls {

enum class FrameButton { Minimize, Maximize };

class FrameButtonsExtra : public WindowExtra {
  public:
    bool has_minimize = false;
    bool has_maximize = false;
    int pressed = -1;             // index of the button held down, -1 for none
    bool pressed_inside = false;  // the pointer is still over it

    int count() const { return (has_minimize ? 1 : 0) + (has_maximize ? 1 : 0); }
    void dump(nlohmann::ordered_json& entry) const override;
};

MRESULT frame_buttons_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Creates the buttons for FCF_MINBUTTON / FCF_MAXBUTTON; 0 if neither is asked for.
HWND create_frame_buttons(WindowManager& wm, HWND frame, ULONG frame_flags);

// Each button a push button part ("Minimize", "Maximize" or "Restore") whose
// "click" sends the frame its command, as a click does.
extern const AccessibleClass kFrameButtonsAccessible;

}  // namespace vwm::controls
