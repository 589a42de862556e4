// The Wayland display as a module of its own (drivers/display_module.h).
#include "drivers/display_module.h"
#include "drivers/wayland/wayland_driver.h"

namespace {

vwm::DisplayDriver* open_wayland(const vwm::Settings&, const vwm::DisplayCallbacks& callbacks,
                                 std::string* error) {
    // No other client can destroy our surfaces on Wayland: only the lost
    // connection matters here.
    return vwm::WaylandDriver::open(nullptr, callbacks.on_lost, error).release();
}

}  // namespace

VWM_MODULE_EXPORT const vwm::DisplayModule vwm_display_module{vwm::this_module_header(), &open_wayland};
