// A private X server for the tests that need a display: started on a free
// display number (Xvfb picks it), stopped when the object goes away.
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
    // Ends the server now, as a display that goes away would.
    void stop();
    // ":N", valid after start().
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace vwm::testing
