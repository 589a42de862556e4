/*
 * Decides from three environment values whether SDL may start and with which video driver. An
 * explicit SDL_VIDEODRIVER is looked at first, then DISPLAY, then WAYLAND_DISPLAY, which leads to
 * a refusal.
 */
#include "drivers/sdl/host_video_choice.h"

#include <string_view>

namespace vwm {
namespace {

bool is_set(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// Compares whole entries: "x11,wayland" matches at its second entry, "wayland2" does not.
bool names_wayland(std::string_view list) {
    while (!list.empty()) {
        const auto comma = list.find(',');
        if (list.substr(0, comma) == "wayland")
            return true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

constexpr const char* kNoSurface =
    "SDL's Wayland video has no window surface for the emulated screen; VWM_DRIVER=wayland shows VANTREL "
    "there";

}  // namespace

HostVideoChoice choose_host_video(const char* sdl_videodriver, const char* x11_display,
                                  const char* wayland_display) {
    // The is_set test must come first, since a string_view cannot be made from a null pointer.
    if (is_set(sdl_videodriver)) {
        if (names_wayland(sdl_videodriver))
            return {"", std::string("the sdl display cannot use SDL_VIDEODRIVER=") + sdl_videodriver + " (" +
                            kNoSurface + ")"};
        return {};
    }
    // With both displays set, X wins and WAYLAND_DISPLAY is not looked at.
    if (is_set(x11_display))
        return {"x11", ""};
    if (is_set(wayland_display))
        return {"", std::string("the sdl display needs an X display, and there is only WAYLAND_DISPLAY=") +
                        wayland_display + " (" + kNoSurface + ")"};
    return {"", "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)"};
}

}  // namespace vwm
