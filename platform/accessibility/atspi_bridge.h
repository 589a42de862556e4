// The AT-SPI2 bridge: VANTREL as a screen reader sees it.
//
// It follows the desktop's accessibility setting on the session bus
// (org.a11y.Status IsEnabled or ScreenReaderEnabled on org.a11y.Bus, and
// their PropertiesChanged), and while it is on, connects to the
// accessibility bus that org.a11y.Bus names, embeds the application in the
// registry's desktop and answers for the window tree (accessible_tree.h),
// telling of its changes as AT-SPI events (change_tracker.h). Both
// connections are sources of the display driver's one wait; nothing is ever
// called synchronously, and every call that expects an answer has a short
// timeout. Without a session bus, or with a driver that cannot wait on it
// (headless, the emulated screen), nothing of it exists; the program does
// not even load it then (api/accessibility_start.h).
#pragma once

#include <memory>

#include "accessibility/accessibility_module.h"

namespace vwm::a11y {

// Null, and nothing kept, when the driver cannot wait on a bus or the
// session bus cannot be reached.
std::unique_ptr<AccessibilityBridge> start_atspi_bridge(WindowManager& wm);

}  // namespace vwm::a11y
