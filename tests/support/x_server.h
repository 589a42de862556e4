// A private X server for the tests that need a display: started on a free
// display number from :400 up (far above a machine's own sessions), stopped
// when the object goes away.
// Xvfb by default; Xorg with the dummy video driver where RandR outputs
// must be switched on and off, sized and made primary (xrandr).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace vwm::testing {

enum class XServerKind : std::uint8_t { Xvfb, XorgDummy };

// What a test asks of its server. Depth and shared memory are Xvfb's;
// Xorg's dummy driver shows one output of `width`x`height` (a mode it
// knows), the others off, on a screen that may grow to 4096x2048.
struct XServerSetup {
    int width = 1280;
    int height = 1024;
    int depth = 24;
    bool shared_memory = true;  // false: the server offers no MIT-SHM
    XServerKind kind = XServerKind::Xvfb;
};

class XServer {
  public:
    // True when that kind of server is installed.
    static bool available(XServerKind kind = XServerKind::Xvfb);
    // What is missing when it is not, for a skipped test's message.
    static std::string missing(XServerKind kind);

    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts the server; on failure returns false with *error saying why.
    bool start(const XServerSetup& setup, std::string* error);
    // Ends the server now, as a display that goes away would.
    void stop();
    // ":N", valid after start().
    const std::string& display() const { return display_; }

  private:
    bool start_xvfb(const XServerSetup& setup, std::string* error);
    bool start_xorg_dummy(const XServerSetup& setup, std::string* error);
    bool spawn(const std::string& exe, std::vector<std::string> args, std::string* error);

    std::unique_ptr<ChildProcess> process_;
    std::string display_;
    std::string config_dir_;  // Xorg's, removed when it stops
};

}  // namespace vwm::testing
