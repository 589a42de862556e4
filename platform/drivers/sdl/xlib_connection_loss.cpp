#include "drivers/sdl/xlib_connection_loss.h"

#include <dlfcn.h>

#include <utility>

namespace vwm {
namespace {

// Xlib's types, kept opaque: its headers are not needed for one call.
using IOErrorHandler = int (*)(void* display);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);

std::function<void(const std::string&)>& lost_handler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

int connection_broken(void*) {
    if (lost_handler())
        lost_handler()("the X server closed the connection");
    return 0;  // not reached when the handler ends the process; Xlib exits then
}

}  // namespace

bool watch_xlib_connection_loss(std::function<void(const std::string& why)> on_lost) {
    // SDL loads Xlib itself; only a library already loaded is used.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr)
        return false;
    const auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (set != nullptr && on_lost) {
        lost_handler() = std::move(on_lost);
        set(connection_broken);
    }
    dlclose(xlib);  // drops only the reference taken above
    return set != nullptr;
}

}  // namespace vwm
