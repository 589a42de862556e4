/*
 * Loads SDL2 with dlopen and fills a table of its functions by name. Both public functions go
 * through loaded(), so whichever runs first does the loading and later calls share its result.
 * Only load_sdl_library reports a failure, so it has to succeed before sdl() is used.
 */
#include "drivers/sdl/sdl_library.h"

#include <dlfcn.h>

namespace vwm {
namespace {

// SDL2's run-time name: the same for every 2.x release.
constexpr const char* kSdlSoname = "libSDL2-2.0.so.0";

struct Loaded {
    SdlLibrary table;
    std::string error;  // empty when the table is complete
};

std::string dl_error() {
    const char* text = ::dlerror();
    return text != nullptr ? text : "unknown error";
}

Loaded open_library() {
    Loaded out;
    // Never closed: SDL keeps threads and atexit state of its own.
    void* handle = ::dlopen(kSdlSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        out.error = "cannot load " + std::string(kSdlSoname) + ": " + dl_error();
        return out;
    }
// Expands once for each name in VWM_SDL_FUNCTIONS. The first missing symbol ends the loading with
// an error naming it, so an empty error means every pointer is set.
#define VWM_SDL_RESOLVE(name)                                                     \
    out.table.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
    if (out.table.name == nullptr) {                                              \
        out.error = std::string(kSdlSoname) + " lacks " #name;                    \
        return out;                                                               \
    }
    VWM_SDL_FUNCTIONS(VWM_SDL_RESOLVE)
#undef VWM_SDL_RESOLVE
    return out;
}

const Loaded& loaded() {
    // C++ initialises a local static once, even with several threads calling, and a failed load is
    // kept just like a good one.
    static const Loaded instance = open_library();
    return instance;
}

}  // namespace

const SdlLibrary* load_sdl_library(std::string* error) {
    const Loaded& l = loaded();
    if (!l.error.empty()) {
        if (error != nullptr)
            *error = l.error;
        return nullptr;
    }
    return &l.table;
}

const SdlLibrary& sdl() {
    return loaded().table;
}

}  // namespace vwm
