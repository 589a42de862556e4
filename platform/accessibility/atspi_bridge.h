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
// (headless, the emulated screen), nothing of it exists.
#pragma once

#include <memory>

#include "core/window_manager.h"

namespace vwm::a11y {

class AtspiBridge {
  public:
    // Null, and nothing kept, when there is no session bus to follow or the
    // driver cannot wait on one, or NO_AT_BRIDGE=1 is set.
    static std::unique_ptr<AtspiBridge> start(WindowManager& wm);
    virtual ~AtspiBridge() = default;

    // Connected to the accessibility bus and answering there.
    virtual bool serving() const = 0;
};

}  // namespace vwm::a11y
