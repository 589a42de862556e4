// The optional parts of the platform that need a library of their own (a
// native display, the emulated screen, the screen readers' bus) are modules:
// shared objects the platform opens when it first needs one, so that a
// program never maps a library it does not use. A module links the
// platform library (libvantrel-platform.so) like the program does, so the
// window manager's code and state exist once in the process, and exports
// one C symbol: a table whose first member is this header.
#pragma once

#include <cstdint>

namespace vwm {

// Raised whenever a module's table or the classes it passes change: a
// module built against another platform library is refused, not called.
inline constexpr std::uint32_t kModuleAbi = 1;

struct ModuleHeader {
    std::uint32_t abi;
    const char* version;  // the platform library's
};

// What a module's table starts with, built into the module.
constexpr ModuleHeader this_module_header() {
    return {kModuleAbi, VWM_PLATFORM_VERSION};
}

}  // namespace vwm

// The one symbol a module exports: `VWM_MODULE_EXPORT const Table name{...};`
#define VWM_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
