/*
 * Adds the system menu button and menu bar when the frame flags ask for them, handing the button
 * the frame's icon or null.
 */
#include "controls/frame_window.h"
#include "controls/menu/menu.h"

namespace vwm::controls {

void add_frame_controls(WindowManager& wm, HWND frame, ULONG frame_flags, HMODULE module, USHORT resource_id) {
    if (frame_flags & FCF_SYSMENU) {
        const FrameExtra* extra = frame_extra(wm, frame);
        create_system_menu_button(wm, frame, extra && extra->icon ? &*extra->icon : nullptr);
    }
    if (frame_flags & FCF_MENU) create_menu_bar(wm, frame, module, resource_id);
}

}  // namespace vwm::controls
