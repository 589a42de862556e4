// Picks and opens the display driver the settings ask for (VWM_DRIVER).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "automation/settings.h"
#include "display/display_driver.h"

namespace vwm {

// Called when the connection to the display is lost while running; it
// does not return (the process ends).
using DisplayLostHandler = std::function<void(const std::string& why)>;

// Called when another program destroys the main window (a host window of
// the native display); it does not return either.
using MainWindowLostHandler = std::function<void()>;

// nullptr with one line in *error when the driver cannot be opened.
std::unique_ptr<DisplayDriver> create_driver(const Settings& settings, DisplayLostHandler on_display_lost,
                                             std::string* error,
                                             MainWindowLostHandler on_main_window_lost = {});

}  // namespace vwm
