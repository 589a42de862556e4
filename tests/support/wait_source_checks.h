// What a native driver's wait does with another source of its own (a pipe
// here), checked the same way on the X and the Wayland driver.
#pragma once

#include <functional>

#include "display/display_driver.h"

namespace vwm::testing {

// The source is told when it is ready or due, after it was asked; never
// once it is removed, even by another source's work in the same wait; and
// the display is read as before: `close_from_host` has the host close
// `window` (true if it could ask), which must reach the driver as its
// HostClose. `driver` shows `window` already.
void check_wait_sources(DisplayDriver& driver, HWND window, const std::function<bool()>& close_from_host);

}  // namespace vwm::testing
