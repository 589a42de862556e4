// Picks and opens the display driver the settings ask for (VWM_DRIVER).
#pragma once

#include <memory>
#include <string>

#include "automation/settings.h"
#include "core/display_driver.h"

namespace vwm {

// nullptr with one line in *error when the driver cannot be opened.
std::unique_ptr<DisplayDriver> create_driver(const Settings& settings, std::string* error);

}  // namespace vwm
