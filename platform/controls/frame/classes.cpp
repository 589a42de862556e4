/*
 * Adds the classes for a frame's buttons and its desktop icon to the window manager's table; of
 * the two, only the buttons are given an accessibility description.
 */
#include "controls/frame/classes.h"

#include "controls/class_names.h"
#include "controls/frame/buttons.h"
#include "controls/frame/minimized_icon.h"

namespace vwm::controls {

void register_frame_classes(WindowManager& wm) {
    wm.classes().add(WindowClass{std::string(kFrameButtonClass), frame_buttons_proc, CS_SIZEREDRAW, 0, false,
                                 &kFrameButtonsAccessible});
    wm.classes().add(WindowClass{std::string(kIconClass), minimized_icon_proc, CS_SIZEREDRAW, 0, false});
}

}  // namespace vwm::controls
