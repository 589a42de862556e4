// Recognises the Alt key pressed and released with nothing else in
// between, which the window manager sees as one VK_ALT key (it toggles the
// menu bar). Alt held while another key or a button goes down is a chord.
#pragma once

namespace vwm {

class AltTapDetector {
  public:
    void alt_down() { pending_ = true; }
    // Any other key or mouse button pressed cancels the tap.
    void other_input() { pending_ = false; }
    // True when this release completes a tap.
    bool alt_up() {
        const bool tap = pending_;
        pending_ = false;
        return tap;
    }

  private:
    bool pending_ = false;
};

}  // namespace vwm
