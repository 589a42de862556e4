// A private X server (Xvfb) with build/vantrel running in it on the SDL2
// driver, and the tools that drive it as a person would: xdotool for the
// mouse and keys, ImageMagick's import for pictures of the host window.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vwm::test {

class XSession {
  public:
    // True if Xvfb, xdotool and import are all installed.
    static bool tools_available();

    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool started() const { return xvfb_ != 0; }
    // Starts build/vantrel on the SDL2 driver and waits for its window.
    bool start_vantrel(const std::filesystem::path& dir);
    // Mouse and keys into the host window; (x, y) in VANTREL's screen
    // pixels, origin lower left (the host window shows them at scale 1).
    bool click(int x, int y);
    bool key(const std::string& keysym);  // xdotool syntax: "alt+f", "Return", "y"
    // A picture of the host window's contents.
    bool capture(const std::filesystem::path& png);
    // Waits for VANTREL to end; its exit status, or nullopt if it does not.
    std::optional<int> wait_for_exit(int seconds);

    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

  private:
    int run(const std::string& command, std::string* output = nullptr) const;

    int display_ = 0;
    pid_t xvfb_ = 0;
    pid_t vantrel_ = 0;
    std::string window_;  // the host window's X id
};

}  // namespace vwm::test
