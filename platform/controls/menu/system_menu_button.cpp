// The system-menu button at the left end of the title bar.
#include "controls/child_window.h"
#include "controls/class_names.h"
#include "controls/menu/extra.h"
#include "controls/menu/menu.h"
#include "controls/menu/system_menu_model.h"

namespace vwm::controls {

// Returns 0 without creating anything when `frame` is not a window.
HWND create_system_menu_button(WindowManager& wm, HWND frame, const IconImage* icon) {
    if (!wm.find(frame))
        return 0;
    auto extra = std::make_unique<MenuExtra>();
    extra->kind = MenuKind::SystemButton;
    extra->model = build_system_menu();
    extra->frame = frame;
    // A missing or invalid icon is no error: the button is created with its icon field left as
    // initialised.
    if (icon && icon->valid())
        extra->icon = *icon;
    // FID_SYSMENU is the id by which frame_menu_bars finds this button.
    CreateWindowParams params = owned_child_params(frame, kMenuClass, WS_VISIBLE, FID_SYSMENU);
    params.extra = std::move(extra);
    return wm.create_window(std::move(params));
}

}  // namespace vwm::controls
