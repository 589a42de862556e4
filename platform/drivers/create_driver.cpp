/*
 * Turns the driver kind in the settings into an open driver, or null with a message.
 * create_driver() is the entry and turns a failed allocation into such a message; open_driver()
 * makes the choice and hands the loss callbacks to the drivers that take them.
 */
#include "drivers/create_driver.h"

#include <new>

#include "drivers/headless/headless_driver.h"
#include "drivers/native_module_loader.h"
#include "drivers/sdl/sdl_driver.h"
#include "drivers/sdl/xlib_connection_loss.h"

namespace vwm {
namespace {

std::unique_ptr<DisplayDriver> open_driver(const Settings& settings, DisplayLostHandler on_display_lost,
                                           std::string* error, MainWindowLostHandler on_main_window_lost) {
    switch (settings.driver) {
        case DriverKind::X11:
        case DriverKind::Wayland:
            // Both native kinds share one loader and differ only in the name passed; this is the
            // one case that uses the main-window handler.
            return open_native_driver(
                settings.driver == DriverKind::X11 ? "x11" : "wayland",
                NativeDriverCallbacks{std::move(on_display_lost), std::move(on_main_window_lost)}, error);
        case DriverKind::Headless:
            return std::make_unique<HeadlessDriver>(settings.screen);
        case DriverKind::Sdl: {
            auto driver = SdlDriver::open(settings.screen, settings.scale, settings.grab_keyboard, error);
            // Watched only once the driver is open; until then a failure is reported through
            // `error` alone.
            if (driver)
                watch_xlib_connection_loss(std::move(on_display_lost));
            return driver;
        }
    }
    *error = "vantrel: unknown display driver";
    return nullptr;
}

}  // namespace

std::unique_ptr<DisplayDriver> create_driver(const Settings& settings, DisplayLostHandler on_display_lost,
                                             std::string* error, MainWindowLostHandler on_main_window_lost) {
    // An emulated screen is allocated whole: one too large for the memory
    // there is must be refused, not end in an abort.
    try {
        return open_driver(settings, std::move(on_display_lost), error, std::move(on_main_window_lost));
    } catch (const std::bad_alloc&) {
        *error = "vantrel: VWM_SCREEN=" + std::to_string(settings.screen.cx) + "x" +
                 std::to_string(settings.screen.cy) +
                 ": there is not enough memory for a screen of that size; choose a smaller one";
        return nullptr;
    }
}

}  // namespace vwm
