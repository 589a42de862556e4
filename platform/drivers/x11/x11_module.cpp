// The X display as a module of its own (see drivers/native_module.h).
#include "drivers/native_module.h"
#include "drivers/x11/x11_driver.h"

VWM_NATIVE_DRIVER_ENTRY vwm::DisplayDriver* vwm_open_native_driver(
    const vwm::NativeDriverCallbacks& callbacks, std::string* error) {
    vwm::X11Driver::Options options;
    options.on_frame_destroyed = callbacks.on_main_window_lost;
    return vwm::X11Driver::open(options, callbacks.on_lost, error).release();
}

// The entry's type is the one the program looks it up by.
static_assert(std::is_same_v<decltype(&vwm_open_native_driver), vwm::OpenNativeDriver>);
