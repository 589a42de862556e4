/*
 * Prepares parameters in which one window is both parent and owner; it creates nothing and leaves
 * the other fields at their defaults.
 */
#include "controls/child_window.h"

namespace vwm::controls {

CreateWindowParams owned_child_params(HWND parent, std::string_view class_name, ULONG style, USHORT id) {
    CreateWindowParams params;
    params.parent = parent;
    params.owner = parent;
    params.class_name = class_name;
    params.style = style;
    params.id = id;
    return params;
}

}  // namespace vwm::controls
