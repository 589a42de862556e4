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
#include "display/input_event.h"
#include "vwm/wm.h"

namespace vwm {

class WindowManager;

class InputRouter {
  public:
    explicit InputRouter(WindowManager& wm) : wm_(wm) {}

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

    WindowManager& wm_;
    Point mouse_{};
    std::uint32_t time_ = 0;
    std::function<void(const InputEvent&)> observer_;
};

}  // namespace vwm
