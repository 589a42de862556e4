// The registry of window classes: the built-in ones and those the
// application registers. Classes live as long as the registry.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/window_class.h"

namespace vwm {

class ClassRegistry {
  public:
    // Registers or re-registers a class; re-registering a class updates its
    // procedure and style. Returns the class.
    const WindowClass& add(WindowClass cls);
    const WindowClass* find(std::string_view name) const;

  private:
    std::map<std::string, std::unique_ptr<WindowClass>, std::less<>> classes_;
};

}  // namespace vwm
