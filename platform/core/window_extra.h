// State a built-in window class keeps for each of its windows (the frame's
// flags, a menu's items, a button's pressed state, ...).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "display/display_driver.h"

namespace vwm {

class WindowManager;
struct Window;

class WindowExtra {
  public:
    virtual ~WindowExtra() = default;
    // Adds the class's own fields to the window's entry in a dump.
    virtual void dump(nlohmann::ordered_json& /*entry*/) const {}
    // The part of the top-level window `w` that its own decorations take
    // (a frame's border and title strip), for a host that may draw its own
    // in their place.
    virtual FrameInsets decorations(const WindowManager& /*wm*/, const Window& /*w*/) const { return {}; }
    // The resolution went from `from` to `to` dpi: places the class keeps
    // in pixels (where a maximised frame returns to) are scaled alike.
    virtual void rescale(int /*to*/, int /*from*/) {}
};

}  // namespace vwm
