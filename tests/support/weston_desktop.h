// What the tests can see on a weston of their own (see
// wayland_compositor.h, which starts it with its debug interface): its
// toplevels, from the scene graph weston-debug prints, and what its output
// shows, through its screenshooter. Its headless backend has no seat, so
// nothing types or clicks there.
#pragma once

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "gfx/image.h"
#include "support/wayland_compositor.h"

namespace vwm::testing {

class WestonDesktop {
  public:
    // One xdg_toplevel's view; `rect` in the layout's logical coordinates.
    struct Toplevel {
        pid_t pid = 0;
        std::string title;
        std::string app_id;
        Rect rect;
    };

    // True when weston-debug and weston-screenshooter are on PATH.
    static bool tools_available();

    explicit WestonDesktop(const WaylandCompositor& weston) : weston_(weston) {}

    std::vector<Toplevel> toplevels();
    // Waits until `pred` holds for toplevels(); the last list seen.
    template <typename Pred>
    std::optional<std::vector<Toplevel>> wait_for(Pred pred, int seconds = 20);
    // The scene graph as weston prints it, for failure messages.
    std::string scene_graph();
    // The output as weston's renderer composed it, in its pixels; nullopt on failure.
    std::optional<gfx::Image> screenshot();

  private:
    const WaylandCompositor& weston_;
};

template <typename Pred>
std::optional<std::vector<WestonDesktop::Toplevel>> WestonDesktop::wait_for(Pred pred, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        auto list = toplevels();
        if (pred(list))
            return list;
        ::usleep(50000);
    }
    return std::nullopt;
}

}  // namespace vwm::testing
