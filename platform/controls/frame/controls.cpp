// The controls inside a frame, in the order they depend on each other: the
// icon first (the system-menu button shows it), then the buttons of the
// title strip and the menu bar.
#include "controls/frame/buttons.h"
#include "controls/frame/window.h"
#include "controls/menu/menu.h"
#include "controls/pointer_icon.h"

namespace vwm::controls {

void add_frame_controls(WindowManager& wm, HWND frame, ULONG frame_flags, HMODULE module,
                        USHORT resource_id) {
    FrameExtra* extra = frame_extra(wm, frame);
    if (!extra)
        return;
    // A malformed icon leaves the frame without one; the frame is made all the same.
    if (frame_flags & FCF_ICON) {
        extra->icon = load_pointer_icon(wm, module, resource_id);
        // The host shows it too: in its task bar, or on the one host window.
        wm.set_host_icon(frame, extra->icon ? &*extra->icon : nullptr);
    }

    if (frame_flags & FCF_SYSMENU)
        create_system_menu_button(wm, frame, extra->icon ? &*extra->icon : nullptr);
    if (frame_flags & (FCF_MINBUTTON | FCF_MAXBUTTON))
        create_frame_buttons(wm, frame, frame_flags);
    if (frame_flags & FCF_MENU)
        create_menu_bar(wm, frame, module, resource_id);
}

}  // namespace vwm::controls
