// What a client said to its compositor and heard back, read from the log
// libwayland writes with WAYLAND_DEBUG=1: the tests' view of a window's
// buffers, the part it shows, the decoration mode it was told, and what it
// asked for (activation, popups), whatever the compositor shows of it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace vwm::testing {

class WaylandProtocolLog {
  public:
    struct Message {
        bool request = false;  // client to compositor
        std::string object;    // "wl_surface@13"
        std::string name;      // "attach"
        std::vector<std::string> args;
    };

    // Reads the file (nothing when it cannot be read).
    static WaylandProtocolLog read(const std::string& path);
    const std::vector<Message>& messages() const { return messages_; }

    // The wl_surface of the toplevel last titled `title`; empty when none.
    std::string surface_titled(const std::string& title) const;
    // The xdg_toplevel last titled `title`.
    std::string toplevel_titled(const std::string& title) const;
    // The sizes of the buffers attached to `surface`, in order.
    std::vector<Size> attached_sizes(const std::string& surface) const;
    // The logical sizes its xdg_surface's window geometry was set to.
    std::vector<Size> window_geometries(const std::string& surface) const;
    // The decoration modes the toplevel of `surface` was told (1 client
    // side, 2 server side), in order.
    std::vector<int> decoration_modes(const std::string& surface) const;
    // The xdg_surface made for `surface`.
    std::string xdg_surface_of(const std::string& surface) const;
    // How many requests of that name (e.g. "create_pool") were made.
    std::size_t count(const std::string& name, bool request = true) const;
    // The index of the first message with that object and name at or
    // after `from`; nullopt when none.
    std::optional<std::size_t> find(const std::string& object, const std::string& name,
                                    std::size_t from = 0) const;

  private:
    // The object named by a "new id iface@N" argument.
    static std::string new_id(const std::string& arg);

    std::vector<Message> messages_;
};

}  // namespace vwm::testing
