#include "drivers/create_driver.h"

#include "drivers/headless_driver.h"
#include "drivers/sdl_driver.h"

namespace vwm {

std::unique_ptr<DisplayDriver> create_driver(const Settings& settings, std::string* error) {
    switch (settings.driver) {
        case DriverKind::Headless:
            return std::make_unique<HeadlessDriver>();
        case DriverKind::Sdl:
            return SdlDriver::open(settings.screen, settings.scale, settings.grab_keyboard, error);
    }
    *error = "vantrel: unknown display driver";
    return nullptr;
}

}  // namespace vwm
