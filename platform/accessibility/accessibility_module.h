// The screen readers' bridge is a module (modules/module_header.h), so that
// libsystemd and the bus are mapped only where a session bus is there to
// follow. It exports this table as `vwm_accessibility_module`.
#pragma once

#include "core/window_manager.h"
#include "modules/module_header.h"

namespace vwm::a11y {

class AccessibilityBridge {
  public:
    virtual ~AccessibilityBridge() = default;
    // Connected to the accessibility bus and answering there.
    virtual bool serving() const = 0;
};

struct AccessibilityModule {
    ModuleHeader header;
    // Null, and nothing kept, when the driver cannot wait on the bus or the
    // session bus cannot be reached. The caller owns (and deletes) the bridge.
    AccessibilityBridge* (*start)(WindowManager& wm);
};

inline constexpr const char* kAccessibilityModuleSymbol = "vwm_accessibility_module";

}  // namespace vwm::a11y
