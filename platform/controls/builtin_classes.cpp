#include "controls/class_names.h"
#include "controls/controls.h"
#include "controls/frame_window.h"
#include "controls/title_bar.h"

namespace vwm::controls {

void register_builtin_classes(WindowManager& wm) {
    auto add = [&](std::string_view name, PFNWP proc, ULONG style) {
        wm.classes().add(WindowClass{std::string(name), proc, style, 0, false});
    };
    add(kFrameClass, frame_window_proc, CS_CLIPCHILDREN | CS_SIZEREDRAW | CS_FRAME);
    add(kTitleBarClass, title_bar_proc, CS_SIZEREDRAW);
}

}  // namespace vwm::controls
