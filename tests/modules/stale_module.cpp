// A display module as an older build of the program made it: its table
// says another interface.
#include "modules/module_header.h"

VWM_MODULE_EXPORT const vwm::ModuleHeader vwm_display_module{vwm::kModuleAbi + 1, VWM_PLATFORM_VERSION};
