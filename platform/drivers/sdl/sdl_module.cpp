// The emulated screen as a module of its own (drivers/display_module.h):
// SDL2 and the display, audio and bus libraries it pulls in are mapped only
// by a run that shows one.
#include "drivers/display_module.h"
#include "drivers/sdl/sdl_driver.h"
#include "drivers/sdl/xlib_connection_loss.h"

namespace {

vwm::DisplayDriver* open_sdl(const vwm::Settings& settings, const vwm::DisplayCallbacks& callbacks,
                             std::string* error) {
    auto driver = vwm::SdlDriver::open(settings.screen, settings.scale, settings.grab_keyboard, error);
    if (driver)
        vwm::watch_xlib_connection_loss(callbacks.on_lost);
    return driver.release();
}

}  // namespace

VWM_MODULE_EXPORT const vwm::DisplayModule vwm_display_module{vwm::this_module_header(), &open_sdl};
