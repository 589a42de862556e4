// A window manager (openbox) of the tests' own on a private display. It
// counts as started once it takes windows in: it names itself on the root
// early in its start, and a window mapped before it takes windows is never
// managed, so a probe window is mapped until the manager takes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace vwm::testing {

class WindowManagerProcess {
  public:
    // True when openbox is on PATH.
    static bool available();

    WindowManagerProcess() = default;
    ~WindowManagerProcess();
    WindowManagerProcess(const WindowManagerProcess&) = delete;
    WindowManagerProcess& operator=(const WindowManagerProcess&) = delete;

    // Starts it on `display` (":N") and waits, a few seconds at most, until
    // it takes windows in; false with *error saying why.
    bool start(const std::string& display, std::string* error);
    // Starts another on the same display with --replace, as a user
    // restarting the manager does: the one running gives the windows back
    // and ends, the new one takes them in. False with *error saying why
    // when the old one does not end or the new one does not take windows in.
    bool replace(const std::string& display, std::string* error);
    // Ends it now, as a manager that exits would.
    void stop();
    bool running() const { return process_ != nullptr; }

  private:
    bool launch(const std::string& display, const std::vector<std::string>& options, std::string* error);
    bool taking_windows_in(const std::string& display, std::string* error);

    std::unique_ptr<ChildProcess> process_;
};

}  // namespace vwm::testing
