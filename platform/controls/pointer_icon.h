// An icon from a pointer resource (RT_POINTER), decoded for drawing: the
// picture a frame created with FCF_ICON shows and the one an icon static
// names.
#pragma once

#include <optional>

#include "base/icon_image.h"
#include "core/window_manager.h"

namespace vwm::controls {

// Resources come only from the program's own executable (module 0): nothing
// for another module, a missing resource or one that does not parse.
std::optional<IconImage> load_pointer_icon(WindowManager& wm, HMODULE module, USHORT resource_id);

}  // namespace vwm::controls
