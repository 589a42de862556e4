// Which of SDL's video drivers may show our window. Left alone, SDL falls
// back to its invisible "offscreen" driver when there is no display, and a
// window nobody can see is worse than a clear error; its Wayland probe also
// prints to standard error when there is no Wayland session.
#pragma once

#include <string>

namespace vwm {

// The comma-separated SDL_VIDEODRIVER list to try, given the values of
// DISPLAY and WAYLAND_DISPLAY (nullptr or empty when unset); empty when
// there is no display to try.
std::string host_video_drivers(const char* x11_display, const char* wayland_display);

}  // namespace vwm
