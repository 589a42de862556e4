// From input to messages: pointer input goes to the window under the
// pointer (inside the top-level a host names) or to the one holding the
// capture, keys to the focus window. Input for a disabled window is
// dropped; a click on one brings the modal window forward. What the host
// did to its windows (moved, focused, iconified, closed) goes through the
// window manager's own positioning and commands.
#pragma once

#include <cstdint>
#include <functional>

#include "base/geometry.h"
#include "core/activation.h"
#include "core/message_queue.h"
#include "core/window_tree.h"
#include "display/cursor_shape.h"
#include "display/input_event.h"
#include "vwm/wm.h"

namespace vwm {

class InputRouter {
  public:
    // What routing needs from the window manager that owns it: its own
    // paths for posting, positioning and the pointer's shape, the screen,
    // the window a modal loop waits for, and the guard that keeps a change
    // the host reported from being told back to it.
    class Owner {
      public:
        virtual bool post(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) = 0;
        virtual bool set_window_pos(HWND hwnd, HWND insert_behind, Rect rect, USHORT flags) = 0;
        virtual void set_cursor(CursorShape shape) = 0;
        virtual bool hosts_top_levels() const = 0;
        virtual Size screen_size() const = 0;
        // The host's screen changed size: the platform's screen follows it.
        virtual void host_screen_changed() = 0;
        // The host's resolution changed: text and windows are made for it.
        virtual void host_dpi_changed() = 0;
        // The top-level of the innermost modal loop's window, 0 if none.
        virtual HWND modal_top_level() const = 0;
        // While the host's change to this top-level is handled, it is not
        // told back to the host; returns the one it replaces.
        virtual HWND set_host_change(HWND top_level) = 0;

      protected:
        ~Owner() = default;
    };

    InputRouter(const WindowTree& tree, Activation& activation, MessageQueue& queue, Owner& owner)
        : tree_(tree), activation_(activation), queue_(queue), owner_(owner) {}

    void handle(const InputEvent& event);
    Point mouse_position() const { return mouse_; }
    std::uint32_t time() const { return time_; }
    void set_observer(std::function<void(const InputEvent&)> observer) { observer_ = std::move(observer); }

    // The deepest visible window at a screen point (the desktop if none).
    HWND hit_test(Point screen) const;

  private:
    HWND hit_test_in(HWND parent, Point screen) const;
    void route_mouse(const InputEvent& e);
    void route_key(const InputEvent& e);
    void handle_host_event(const InputEvent& e);

    const WindowTree& tree_;
    Activation& activation_;
    MessageQueue& queue_;
    Owner& owner_;
    Point mouse_{};
    std::uint32_t time_ = 0;
    std::function<void(const InputEvent&)> observer_;
};

}  // namespace vwm
