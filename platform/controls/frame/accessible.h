// How a frame describes itself: a frame, a dialog when another window owns
// it, an alert when it holds a message box; named by its title.
#pragma once

#include "core/accessible_description.h"

namespace vwm::controls {

extern const AccessibleClass kFrameAccessible;

}  // namespace vwm::controls
