/*
 * Turns the configured driver kind into an open display driver, or into an empty pointer with a
 * message in *error. X11, Wayland and SDL go through a loaded module whose table supplies the open
 * function, while headless is constructed directly. The outermost function bundles the two loss
 * handlers and turns a failed allocation into a message naming the screen size.
 */
#include "drivers/create_driver.h"

#include <new>

#include "drivers/display_module.h"
#include "drivers/headless/headless_driver.h"
#include "modules/module_loader.h"

namespace vwm {
namespace {

std::unique_ptr<DisplayDriver> open_module_driver(const char* name, const Settings& settings,
                                                  const DisplayCallbacks& callbacks, std::string* error) {
    std::string why;
    const auto* module =
        reinterpret_cast<const DisplayModule*>(open_module(name, kDisplayModuleSymbol, &why));
    // Failure writes through `error` unchecked, so callers must pass a real string; `why` carries
    // the loader's reason into it.
    if (module == nullptr) {
        *error = std::string("the ") + name + " display is not installed with this program (" + why +
                 "); set VWM_DRIVER=headless to run without one";
        return nullptr;
    }
    // A null from open becomes an empty unique_ptr, leaving the module's own message as the
    // result.
    return std::unique_ptr<DisplayDriver>(module->open(settings, callbacks, error));
}

std::unique_ptr<DisplayDriver> open_driver(const Settings& settings, DisplayCallbacks callbacks,
                                           std::string* error) {
    switch (settings.driver) {
        case DriverKind::X11:
            return open_module_driver("x11", settings, callbacks, error);
        case DriverKind::Wayland:
            return open_module_driver("wayland", settings, callbacks, error);
        case DriverKind::Sdl:
            return open_module_driver("sdl", settings, callbacks, error);
        case DriverKind::Headless:
            // Headless uses neither the callbacks nor *error.
            return std::make_unique<HeadlessDriver>(settings.screen);
    }
    *error = "unknown display driver";
    // Reached only when the value matches no case above.
    return nullptr;
}

}  // namespace

std::unique_ptr<DisplayDriver> create_driver(const Settings& settings, DisplayLostHandler on_display_lost,
                                             std::string* error, MainWindowLostHandler on_main_window_lost) {
    // An emulated screen is allocated whole: one too large for the memory
    // there is must be refused, not end in an abort.
    try {
        // Both handlers are moved from here, so they are spent even if opening fails.
        return open_driver(
            settings, DisplayCallbacks{std::move(on_display_lost), std::move(on_main_window_lost)}, error);
    } catch (const std::bad_alloc&) {
        *error = "VWM_SCREEN=" + std::to_string(settings.screen.cx) + "x" +
                 std::to_string(settings.screen.cy) +
                 ": there is not enough memory for a screen of that size; choose a smaller one";
        return nullptr;
    }
}

}  // namespace vwm
