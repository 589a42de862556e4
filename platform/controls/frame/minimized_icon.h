// The window that stands for a minimised frame on the desktop: the frame's
// icon (or a placeholder with the title's first letter) and its title
// below. Double-click or Enter restores the frame.
#pragma once

#include "core/window_manager.h"

namespace vwm::controls {

class MinimizedIconExtra : public WindowExtra {
  public:
    HWND frame = 0;
    void dump(nlohmann::ordered_json& entry) const override;
};

MRESULT minimized_icon_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Creates and shows the icon of `frame` in the first free place along the
// bottom of the desktop, from the left. 0 if it cannot be created.
HWND create_minimized_icon(WindowManager& wm, HWND frame);

}  // namespace vwm::controls
