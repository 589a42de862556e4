// Application-modal windows: while one is open, every other top-level window
// of the application takes no input (the core still paints them). Made
// before the modal window opens, it remembers which window was active and
// which had the focus; release() enables again exactly the windows that
// disable_others() disabled, and give_back_activation() returns activation
// and focus once the modal window is gone. Nested modal windows each hold
// their own and unwind in order.
#pragma once

#include <vector>

#include "core/window_manager.h"

namespace vwm::controls {

class ApplicationModality {
  public:
    explicit ApplicationModality(WindowManager& wm);
    ~ApplicationModality();
    ApplicationModality(const ApplicationModality&) = delete;
    ApplicationModality& operator=(const ApplicationModality&) = delete;

    // Disables every enabled top-level window except `modal` (and its own).
    void disable_others(HWND modal);
    void release();
    void give_back_activation();

  private:
    WindowManager& wm_;
    HWND previous_active_;
    HWND previous_focus_;
    std::vector<HWND> disabled_;
};

}  // namespace vwm::controls
