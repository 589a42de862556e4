// Finds and opens a native display module (drivers/native_module.h): beside
// the program in a build, under LIBDIR/vantrel in an installation.
#pragma once

#include <memory>
#include <string>

#include "drivers/native_module.h"

namespace vwm {

// `name` is "x11" or "wayland". nullptr with one line in *error when the
// module is missing or its driver cannot open the display. A module once
// opened stays loaded: its code runs until the process ends.
std::unique_ptr<DisplayDriver> open_native_driver(const std::string& name, const NativeDisplayLost& on_lost,
                                                  std::string* error);

}  // namespace vwm
