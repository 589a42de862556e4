// What a person's tools see and do on a sway of the tests' own (see
// wayland_compositor.h): the window tree through swaymsg, commands to the
// compositor (moves, closes: "[app_id=vantrel] kill"), keys through wtype,
// clicks through a pointer plugged into the seat, screenshots through grim.
// Made right after the compositor starts, it plugs in a keyboard and a
// pointer that stay for the session, as on a desktop (a client binds its
// keyboard and pointer only while the seat has them).
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "gfx/image.h"
#include "support/child_process.h"
#include "support/virtual_pointer.h"
#include "support/wayland_compositor.h"

namespace vwm::testing {

class SwayDesktop {
  public:
    // One toplevel as sway shows it; `rect` in the layout's logical
    // coordinates (y down), the window as drawn, without any border of sway's.
    struct Toplevel {
        std::int64_t id = 0;  // sway's container id
        pid_t pid = 0;
        std::string app_id;
        std::string title;
        Rect rect;
        // sway's "natural" size: what the client first committed, and for a
        // floating window what it commits since; a tiled one keeps the first.
        Size geometry;
        bool floating = false;
        bool focused = false;
        bool fullscreen = false;
        bool visible = false;
        std::string border;  // "none", "csd", "normal", "pixel"
    };

    // True when swaymsg, wtype and grim are on PATH.
    static bool tools_available();

    explicit SwayDesktop(const WaylandCompositor& sway);
    SwayDesktop(const SwayDesktop&) = delete;
    SwayDesktop& operator=(const SwayDesktop&) = delete;

    // False with why() when the keyboard or the pointer could not be plugged in.
    bool ready() const { return ready_; }
    const std::string& why() const { return why_; }

    // swaymsg -t get_tree, parsed; null on failure.
    nlohmann::json tree();
    // Every toplevel in the tree, tiled and floating, in tree order.
    std::vector<Toplevel> toplevels();
    // Those with this app_id.
    std::vector<Toplevel> toplevels_of(const std::string& app_id);
    // Waits until `pred` holds for toplevels_of(app_id); the last list seen.
    template <typename Pred>
    std::optional<std::vector<Toplevel>> wait_for(const std::string& app_id, Pred pred, int seconds = 20);
    // Every toplevel, a line each, for failure messages.
    std::string describe();

    // A command as swaymsg takes it (e.g. "[app_id=vantrel] kill"); true on success.
    bool command(const std::string& text);
    // wtype with these arguments (e.g. {"-M", "alt", "h", "-m", "alt"}); true on success.
    bool type(const std::vector<std::string>& args);
    // Keys by name, one after another (wtype -k NAME ...).
    bool keys(const std::vector<std::string>& names);
    // Moves the pointer to a point of the layout and clicks there.
    bool click_at(Point p);
    VirtualPointer& pointer() { return pointer_; }
    // The seat's keyboard goes away, and a new one comes (as one unplugged
    // and plugged in again); false when the seat did not show it.
    bool replug_keyboard();

    // The output as it shows now (grim), in buffer pixels; nullopt on failure.
    std::optional<gfx::Image> screenshot();

  private:
    bool plug_keyboard();
    // Waits until the seat has a pointer and a keyboard, or no keyboard.
    bool wait_for_devices(bool keyboard);

    const WaylandCompositor& sway_;
    VirtualPointer pointer_;
    ChildProcess keyboard_holder_;
    bool ready_ = false;
    std::string why_;
};

template <typename Pred>
std::optional<std::vector<SwayDesktop::Toplevel>> SwayDesktop::wait_for(const std::string& app_id, Pred pred,
                                                                        int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        auto list = toplevels_of(app_id);
        if (pred(list))
            return list;
        ::usleep(50000);
    }
    return std::nullopt;
}

}  // namespace vwm::testing
