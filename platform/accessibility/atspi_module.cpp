// The AT-SPI2 bridge as a module of its own (accessibility/accessibility_module.h).
#include "accessibility/atspi_bridge.h"

namespace {

vwm::a11y::AccessibilityBridge* start(vwm::WindowManager& wm) {
    return vwm::a11y::start_atspi_bridge(wm).release();
}

}  // namespace

VWM_MODULE_EXPORT const vwm::a11y::AccessibilityModule vwm_accessibility_module{vwm::this_module_header(),
                                                                                &start};
