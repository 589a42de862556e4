// What a dialog frame keeps besides a frame's state: whether it is running
// in a dialog box (so that dismissing it means something) and the owner's
// frame that is disabled meanwhile.
#pragma once

#include "controls/frame_window.h"

namespace vwm::controls {

class DialogExtra : public FrameExtra {
public:
    bool running = false;   // inside dialog_box's modal loop, not yet dismissed
    HWND disabled_owner = 0;  // the owner frame this dialog disabled, to enable again

    void dump(nlohmann::ordered_json& entry) const override;
};

DialogExtra* dialog_extra(WindowManager& wm, HWND hwnd);

}  // namespace vwm::controls
