// Which of SDL's video drivers may show our window. Left alone, SDL falls
// back to its invisible "offscreen" driver when there is no display, and a
// window nobody can see is worse than a clear error. SDL 2's Wayland video
// is never started: it has no window surface in plain memory for the
// emulated screen (on sway it fails with "That operation is not
// supported"), and on a compositor without a seat (weston's headless one)
// its start-up crashes; VANTREL's own wayland driver is for Wayland.
#pragma once

#include <string>

namespace vwm {

struct HostVideoChoice {
    // The SDL_VIDEODRIVER list to set; empty with `refusal` empty: an
    // explicit SDL_VIDEODRIVER stands as the user gave it.
    std::string drivers;
    // Why SDL is not started, as "what (why)"; empty when it may be.
    std::string refusal;
};

// Given the values of SDL_VIDEODRIVER, DISPLAY and WAYLAND_DISPLAY (nullptr
// or empty when unset).
HostVideoChoice choose_host_video(const char* sdl_videodriver, const char* x11_display,
                                  const char* wayland_display);

}  // namespace vwm
