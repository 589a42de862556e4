// Which top-level window is active, which window has the keyboard focus,
// and which holds the pointer capture, with the messages each change
// sends (WM_ACTIVATE, WM_SETFOCUS) and what the host is told of it.
#pragma once

#include <cstdint>

#include "core/window_tree.h"
#include "vwm/wm.h"

namespace vwm {

class Activation {
  public:
    // What a change of activation needs from the window manager that owns
    // it: the messages it sends, the raise, and what the host is told.
    class Owner {
      public:
        virtual MRESULT send(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) = 0;
        virtual bool set_window_pos(HWND hwnd, HWND insert_behind, Rect rect, USHORT flags) = 0;
        // The top-level became or stopped being the active one.
        virtual void tell_driver_activation(HWND top_level) = 0;
        // The pointer capture moved to this top-level (0: released).
        virtual void tell_driver_capture(HWND top_level) = 0;
        // The one place that tells a screen reader's bridge (accessible_change bits).
        virtual void tell_accessibility(HWND hwnd, std::uint32_t changes) = 0;

      protected:
        ~Owner() = default;
    };

    Activation(const WindowTree& tree, Owner& owner) : tree_(tree), owner_(owner) {}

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
    const WindowTree& tree_;
    Owner& owner_;
    HWND focus_ = 0;
    HWND active_ = 0;
    HWND capture_ = 0;
};

}  // namespace vwm
