// The native displays (x11/, wayland/) are modules the program opens when
// it needs one, so that a run on Wayland loads no X library and a run on X
// no Wayland library. Each exports this one entry point.
#pragma once

#include <functional>
#include <string>

#include "display/display_driver.h"

namespace vwm {

using NativeDisplayLost = std::function<void(const std::string& why)>;
// Opens the module's driver on the display the environment names; nullptr
// with one line in *error. The caller owns (and deletes) the driver.
using OpenNativeDriver = DisplayDriver* (*)(const NativeDisplayLost& on_lost, std::string* error);

inline constexpr const char* kOpenNativeDriverSymbol = "vwm_open_native_driver";

}  // namespace vwm

#define VWM_NATIVE_DRIVER_ENTRY extern "C" __attribute__((visibility("default")))
