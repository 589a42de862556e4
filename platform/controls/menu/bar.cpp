// The frame's menu bar, loaded from the program's RT_MENU resource.
#include "controls/child_window.h"
#include "controls/class_names.h"
#include "controls/menu/extra.h"
#include "controls/menu/menu.h"
#include "resources/menu_template.h"
#include "resources/resource_types.h"

namespace vwm::controls {

HWND create_menu_bar(WindowManager& wm, HWND frame, HMODULE module, USHORT resource_id) {
    // Only the program's own executable carries resources.
    if (module != 0 || !wm.find(frame))
        return 0;
    const res::MenuTemplate* parsed = wm.resource_cache().menu(resource_id);
    if (!parsed)
        return 0;

    auto extra = std::make_unique<MenuExtra>();
    extra->kind = MenuKind::Bar;
    extra->model = menu_model_from_template(*parsed);
    extra->frame = frame;
    CreateWindowParams params = owned_child_params(frame, kMenuClass, WS_VISIBLE, FID_MENU);
    params.extra = std::move(extra);
    return wm.create_window(std::move(params));
}

}  // namespace vwm::controls
