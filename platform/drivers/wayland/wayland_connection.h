// The connection to the compositor: the globals the driver binds, the
// outputs it reads the screen from, and what went wrong when it breaks.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "drivers/wayland/pure/wayland_geometry.h"
#include "drivers/wayland/pure/wayland_output_scale.h"

struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct xdg_activation_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace vwm {

class WaylandConnection;

struct WaylandOutput {
    WaylandConnection* connection = nullptr;
    std::uint32_t name = 0;  // the registry's name for it
    wl_output* output = nullptr;
    zxdg_output_v1* xdg_output = nullptr;
    WaylandOutputState state;  // as of its last `done`
    WaylandOutputState next;   // what it is saying now
};

class WaylandConnection {
  public:
    // Connects to `display` (nullptr: $WAYLAND_DISPLAY) and binds the
    // globals, in one round trip; what the outputs and the seat say of
    // themselves comes with the next. nullptr with the reason in *error when
    // there is no compositor; one without xdg_wm_base or wl_shm is refused
    // there too.
    static std::unique_ptr<WaylandConnection> open(const char* display, std::string* error);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return display_; }
    int fd() const { return wl_display_get_fd(display_); }
    // True once the connection broke; why() then says how, in words.
    bool broken() const { return wl_display_get_error(display_) != 0; }
    std::string why() const;

    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* wm_base = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;
    wp_fractional_scale_manager_v1* fractional_scale = nullptr;
    wp_viewporter* viewporter = nullptr;
    xdg_activation_v1* activation = nullptr;
    zxdg_output_manager_v1* output_manager = nullptr;
    std::uint32_t seat_version = 0;
    // The seat is bound by whoever listens to it, so that its first
    // capabilities are not lost; null without a seat.
    wl_seat* bind_seat();
    std::uint32_t compositor_version = 0;
    std::vector<std::unique_ptr<WaylandOutput>> outputs;

    // The first output, whose layout is the platform's screen; null before one.
    const WaylandOutput* primary() const { return outputs.empty() ? nullptr : outputs.front().get(); }
    const WaylandOutput* output_of(const wl_output* output) const;
    // Called when an output has said all of a change (its `done`), or went.
    std::function<void()> outputs_changed;

  private:
    WaylandConnection() = default;
    static void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                          std::uint32_t version);
    static void on_global_remove(void* data, wl_registry* registry, std::uint32_t name);
    void add_output(std::uint32_t name, std::uint32_t version);
    void watch_output(WaylandOutput& o);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::uint32_t seat_name_ = 0;
};

// Messages libwayland writes (a protocol error's text among them) are kept
// instead of printed, so that the error is reported once, in our words.
void capture_wayland_log();
std::string last_wayland_log();

}  // namespace vwm
