// Which top-level window is active, which window has the keyboard focus,
// and which holds the pointer capture, with the messages each change
// sends (WM_ACTIVATE, WM_SETFOCUS) and what the host is told of it.
#pragma once

#include "vwm/wm.h"

namespace vwm {

class WindowManager;

class Activation {
  public:
    explicit Activation(WindowManager& wm) : wm_(wm) {}

    HWND active() const { return active_; }
    HWND focus() const { return focus_; }
    HWND capture() const { return capture_; }

    // Brings a top-level window to the front and makes it the active one.
    void activate(HWND top_level);
    // The active window is going away: the next one that can be, becomes active.
    void activate_next(HWND leaving);
    // Deactivates the active window: the user went to another program.
    void deactivate();
    bool set_focus(HWND hwnd);
    void set_capture(HWND hwnd);
    // A window went away: it holds nothing any more.
    void forget(HWND hwnd);

  private:
    WindowManager& wm_;
    HWND focus_ = 0;
    HWND active_ = 0;
    HWND capture_ = 0;
};

}  // namespace vwm
