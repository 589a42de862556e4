// The desktop's accessibility stack, private to one test: a session bus
// (dbus-daemon on a socket in a scratch folder, without service
// activation), the accessibility bus launcher on it (which starts the
// accessibility bus, where the AT-SPI2 registry is started on demand), and
// the accessibility setting switched through org.a11y.Status as a screen
// reader switches it. Everything is ended, and the folder removed, when the
// object goes.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "support/child_process.h"

namespace vwm::testing {

class AccessibilityStack {
  public:
    // True when dbus-daemon and the launcher are installed.
    static bool available();

    AccessibilityStack() = default;
    ~AccessibilityStack();
    AccessibilityStack(const AccessibilityStack&) = delete;
    AccessibilityStack& operator=(const AccessibilityStack&) = delete;

    // Starts the session bus and, with `launcher`, the accessibility bus
    // launcher for `display` (an X display; empty on a Wayland desktop)
    // (accessibility off until set_enabled).
    bool start(const std::string& display, std::string* error, bool launcher = true);
    bool set_enabled(bool on, std::string* error);
    // Starts the launcher later (after start(..., false)), as a desktop that
    // turns accessibility on after its programs have started.
    bool start_launcher(std::string* error);

    // What a program on this desktop is started with: the session bus, a
    // private home and runtime folder, the display.
    std::map<std::string, std::string> environment() const;
    const std::string& folder() const { return folder_; }
    const std::string& session_address() const { return session_address_; }

    // Ends the accessibility bus (the launcher's dbus-daemon) as a crash would.
    bool kill_accessibility_bus(std::string* error);
    // Ends the session bus as a crash would.
    void kill_session_bus();

  private:
    std::string folder_;
    std::string display_;
    std::string session_address_;
    std::unique_ptr<ChildProcess> session_;
    std::unique_ptr<ChildProcess> launcher_;
};

}  // namespace vwm::testing
