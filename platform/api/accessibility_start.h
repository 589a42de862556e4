// Starts the screen readers' bridge where there is a session bus to follow:
// only then is its module (and libsystemd) loaded at all.
#pragma once

#include <memory>

#include "accessibility/accessibility_module.h"

namespace vwm {

// Null when NO_AT_BRIDGE=1 is set, no session bus is named, the module
// cannot be loaded (said once on stderr) or the bridge does not start.
std::unique_ptr<a11y::AccessibilityBridge> start_accessibility(WindowManager& wm);

}  // namespace vwm
