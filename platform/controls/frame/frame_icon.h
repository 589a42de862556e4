// The icon a frame created with FCF_ICON shows: the pointer resource of the
// frame's id in the program's own resources.
#pragma once

#include <optional>

#include "base/icon_image.h"
#include "core/window_manager.h"

namespace vwm::controls {

// Nothing for another module, a missing resource or one that does not parse.
std::optional<IconImage> load_frame_icon(const WindowManager& wm, HMODULE module, USHORT resource_id);

}  // namespace vwm::controls
