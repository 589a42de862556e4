// Opens a module (modules/module_header.h) by name: libvantrel-NAME.so in
// the folder that holds the platform library itself, in a build and in an
// installation alike.
#pragma once

#include <string>
#include <string_view>

#include "modules/module_header.h"

namespace vwm {

// The table the module exports under `symbol`, or nullptr with the reason
// in *why (the module is missing, cannot be loaded, exports no such table,
// or was built against another platform library). A module once opened
// stays loaded: its code may run until the process ends.
const ModuleHeader* open_module(std::string_view name, const char* symbol, std::string* why);

}  // namespace vwm
