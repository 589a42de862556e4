// What a dialog frame keeps besides a frame's state: where it stands in its
// dialog box, so that dismissing it ends the right modal loop.
#pragma once

#include "controls/frame/window.h"

namespace vwm::controls {

class DialogExtra : public FrameExtra {
  public:
    bool running = false;     // inside its dialog box and not yet dismissed
    bool in_loop = false;     // its modal loop has started
    USHORT early_result = 0;  // dismissed before the loop started (during WM_INITDLG)

    void dump(nlohmann::ordered_json& entry) const override;
};

DialogExtra* dialog_extra(WindowManager& wm, HWND hwnd);

}  // namespace vwm::controls
