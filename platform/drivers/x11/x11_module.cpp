// The X display as a module of its own (drivers/display_module.h).
#include "drivers/display_module.h"
#include "drivers/x11/x11_driver.h"

namespace {

vwm::DisplayDriver* open_x11(const vwm::Settings&, const vwm::DisplayCallbacks& callbacks,
                             std::string* error) {
    vwm::X11Driver::Options options;
    options.on_frame_destroyed = callbacks.on_main_window_lost;
    return vwm::X11Driver::open(options, callbacks.on_lost, error).release();
}

}  // namespace

VWM_MODULE_EXPORT const vwm::DisplayModule vwm_display_module{vwm::this_module_header(), &open_x11};
