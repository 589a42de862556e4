// The X display as a module of its own (see drivers/native_module.h).
#include "drivers/native_module.h"
#include "drivers/x11/x11_driver.h"

VWM_NATIVE_DRIVER_ENTRY vwm::DisplayDriver* vwm_open_native_driver(const vwm::NativeDisplayLost& on_lost,
                                                                   std::string* error) {
    return vwm::X11Driver::open(vwm::X11Driver::Options{}, on_lost, error).release();
}

// The entry's type is the one the program looks it up by.
static_assert(std::is_same_v<decltype(&vwm_open_native_driver), vwm::OpenNativeDriver>);
