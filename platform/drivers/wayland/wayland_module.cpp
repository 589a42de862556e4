// The Wayland display as a module of its own (see drivers/native_module.h).
#include "drivers/native_module.h"
#include "drivers/wayland/wayland_driver.h"

VWM_NATIVE_DRIVER_ENTRY vwm::DisplayDriver* vwm_open_native_driver(const vwm::NativeDisplayLost& on_lost,
                                                                   std::string* error) {
    return vwm::WaylandDriver::open(nullptr, on_lost, error).release();
}

// The entry's type is the one the program looks it up by.
static_assert(std::is_same_v<decltype(&vwm_open_native_driver), vwm::OpenNativeDriver>);
