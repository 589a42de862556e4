#include "accessibility/sd_bus_library.h"

#include <dlfcn.h>

// SD_BUS_VTABLE_START names this symbol of libsystemd's, which is not linked:
// sd-bus only checks that a vtable carries the mark of the format it was
// built with, and the header's vtables are the format of the header itself.
extern "C" const unsigned sd_bus_object_vtable_format = 242;

namespace vwm::a11y {
namespace {

SdBusLibrary g_library;

bool open_library() {
    // Kept open for the life of the process: sd-bus keeps no state that a
    // later dlclose would have to undo, and the bridge may come back.
    void* handle = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    bool complete = true;
#define VWM_SD_BUS_LOOKUP(name)                                                   \
    g_library.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
    complete = complete && g_library.name != nullptr;
    VWM_SD_BUS_FUNCTIONS(VWM_SD_BUS_LOOKUP)
#undef VWM_SD_BUS_LOOKUP
    return complete;
}

}  // namespace

bool load_sd_bus_library() {
    static const bool loaded = open_library();
    return loaded;
}

const SdBusLibrary& sd() {
    return g_library;
}

}  // namespace vwm::a11y
