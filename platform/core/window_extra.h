// State a built-in window class keeps for each of its windows (the frame's
// flags, a menu's items, a button's pressed state, ...).
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace vwm {

class WindowExtra {
  public:
    virtual ~WindowExtra() = default;
    // Adds the class's own fields to the window's entry in a dump.
    virtual void dump(nlohmann::ordered_json& /*entry*/) const {}
};

}  // namespace vwm
