// Whoever presents the window tree to assistive technology (the AT-SPI
// bridge) is told of its changes here, from one place in the window manager
// (WindowManager::tell_accessibility), as the display driver is told of a
// top-level's changes. Nothing is told while no observer is set.
#pragma once

#include <cstdint>

#include "vwm/wm.h"

namespace vwm {

namespace accessible_change {
inline constexpr std::uint32_t Created = 1u << 0;
inline constexpr std::uint32_t Destroyed = 1u << 1;  // told just before the window leaves the tree
inline constexpr std::uint32_t Shown = 1u << 2;
inline constexpr std::uint32_t Hidden = 1u << 3;
inline constexpr std::uint32_t Activated = 1u << 4;  // a top-level became the active window
inline constexpr std::uint32_t Deactivated = 1u << 5;
inline constexpr std::uint32_t Focus = 1u << 6;  // the focus, or the focused part, moved
inline constexpr std::uint32_t Text = 1u << 7;   // the name changed
inline constexpr std::uint32_t State = 1u << 8;  // enabled, checked, parts' states and names
}  // namespace accessible_change

class AccessibilityObserver {
  public:
    virtual ~AccessibilityObserver() = default;
    // `parent` is the window's parent (still valid for Destroyed).
    virtual void accessible_changed(HWND hwnd, HWND parent, std::uint32_t changes) = 0;
};

}  // namespace vwm
