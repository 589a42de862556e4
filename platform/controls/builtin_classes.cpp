/*
 * Fills the window manager's class table, tying each class name to its window procedure, its style
 * and its description for screen readers. This has to run before windows of these classes are
 * made, since dialog templates, for one, are refused when a class they name is not in the table.
 */
#include "controls/button/push_button.h"
#include "controls/class_names.h"
#include "controls/controls.h"
#include "controls/frame/accessible.h"
#include "controls/frame/classes.h"
#include "controls/frame/title_bar.h"
#include "controls/frame/window.h"
#include "controls/menu/menu.h"
#include "controls/message_box/client.h"
#include "controls/static/control.h"

namespace vwm::controls {

void register_builtin_classes(WindowManager& wm) {
    auto add = [&](std::string_view name, PFNWP proc, ULONG style, const AccessibleClass* accessible) {
        // The name is copied into a std::string, so the entry does not depend on the caller's
        // view.
        wm.classes().add(WindowClass{std::string(name), proc, style, 0, false, accessible});
    };
    add(kFrameClass, frame_window_proc, CS_CLIPCHILDREN | CS_SIZEREDRAW | CS_FRAME, &kFrameAccessible);
    add(kTitleBarClass, title_bar_proc, CS_SIZEREDRAW, &kTitleBarAccessible);
    register_frame_classes(wm);
    register_menu_class(wm);
    add(kButtonClass, push_button_proc, 0, &kPushButtonAccessible);
    add(kStaticClass, static_control_proc, CS_SIZEREDRAW, &kStaticAccessible);
    add(kMessageBoxClientClass, message_box_client_proc, CS_CLIPCHILDREN, &kMessageBoxClientAccessible);
}

}  // namespace vwm::controls
