// The displays that need a library of their own (x11/, wayland/, sdl/) are
// modules (modules/module_header.h): a run on Wayland loads no X library, a
// run on X no Wayland library, and a headless run neither nor SDL2. Each
// exports this table as `vwm_display_module`.
#pragma once

#include <functional>
#include <string>

#include "automation/settings.h"
#include "display/display_driver.h"
#include "modules/module_header.h"

namespace vwm {

// What the program hears from a display that it cannot go on after.
struct DisplayCallbacks {
    std::function<void(const std::string& why)> on_lost;  // the connection broke; does not return
    std::function<void()> on_main_window_lost;  // another program destroyed the main window; does not return
};

struct DisplayModule {
    ModuleHeader header;
    // Opens the module's driver as the settings ask; nullptr with one line
    // in *error. The caller owns (and deletes) the driver.
    DisplayDriver* (*open)(const Settings& settings, const DisplayCallbacks& callbacks, std::string* error);
};

inline constexpr const char* kDisplayModuleSymbol = "vwm_display_module";

}  // namespace vwm
