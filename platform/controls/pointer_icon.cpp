/*
 * Looks the id up in the resource cache and returns a copy, so callers hold no pointer into it.
 */
#include "controls/pointer_icon.h"

namespace vwm::controls {

std::optional<IconImage> load_pointer_icon(WindowManager& wm, HMODULE module, USHORT resource_id) {
    if (module != 0)
        return std::nullopt;
    const IconImage* icon = wm.resource_cache().pointer(resource_id);
    if (!icon)
        return std::nullopt;
    return *icon;
}

}  // namespace vwm::controls
