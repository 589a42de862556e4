// A registered window class: its name, procedure and class style.
#pragma once

#include <string>

#include "core/accessible_description.h"
#include "vwm/wm.h"

namespace vwm {

struct WindowClass {
    std::string name;                             // registered name, or the built-in class's WC_ name
    PFNWP proc = nullptr;                         // the class's window procedure
    ULONG style = 0;                              // CS_* flags
    USHORT window_data = 0;                       // bytes of per-window data the class asked for
    bool application = false;                     // registered by the application (its calls are traced)
    const AccessibleClass* accessible = nullptr;  // how its windows describe themselves; null: a plain panel
};

}  // namespace vwm
