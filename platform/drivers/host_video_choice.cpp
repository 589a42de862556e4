#include "drivers/host_video_choice.h"

namespace vwm {
namespace {

bool is_set(const char* value) {
    return value != nullptr && value[0] != '\0';
}

}  // namespace

std::string host_video_drivers(const char* x11_display, const char* wayland_display) {
    std::string list;
    // SDL's own order: X11 first, it has a native window surface.
    if (is_set(x11_display))
        list = "x11";
    if (is_set(wayland_display))
        list += list.empty() ? "wayland" : ",wayland";
    return list;
}

}  // namespace vwm
