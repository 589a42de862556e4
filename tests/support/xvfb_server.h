// A private X server for the tests that need a display: started on a free
// display number (the server picks it), stopped when the object goes away.
// Xvfb by default; Xorg with the dummy video driver where RandR outputs
// must be switched on and off, sized and made primary (xrandr).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vwm::testing {

class XvfbServer {
  public:
    // True when an Xvfb executable is on PATH.
    static bool available();

    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server with one screen of the given size (and depth); on failure
    // returns false with *error saying why. `extra_args` go to Xvfb as they
    // are (for example "-extension", "MIT-SHM" to turn shared memory off).
    bool start(int width, int height, std::string* error, const std::vector<std::string>& extra_args = {},
               int depth = 24);
    // True when Xorg and its dummy video driver are installed.
    static bool xorg_dummy_available();
    // Starts Xorg with the dummy video driver instead, from a configuration
    // of our own in a directory of its own: output DUMMY0 shows
    // `width`x`height` (a mode the driver knows), the others are off, and
    // the screen may grow to 4096x2048 for them.
    bool start_xorg_dummy(int width, int height, std::string* error);
    // Ends the server now, as a display that goes away would.
    void stop();
    // ":N", valid after start().
    const std::string& display() const { return display_; }

  private:
    bool spawn(const std::string& exe, std::vector<std::string> args, std::string* error);

    pid_t pid_ = -1;
    std::string display_;
    std::string config_dir_;  // Xorg's, removed when it stops
};

}  // namespace vwm::testing
