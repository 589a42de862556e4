// The pointer's shape from the desktop's cursor theme (XCURSOR_THEME,
// XCURSOR_SIZE), through libwayland-cursor, shown on a surface of its own
// whenever the pointer enters one of our windows or the shape changes.
// Nothing is loaded before the pointer first comes.
#pragma once

#include <wayland-client.h>

#include <array>
#include <cstdint>

#include "display/cursor_shape.h"

struct wl_cursor_theme;
struct wl_cursor;

namespace vwm {

class WaylandCursor {
  public:
    WaylandCursor(wl_compositor* compositor, wl_shm* shm, std::int32_t scale);
    ~WaylandCursor();
    WaylandCursor(const WaylandCursor&) = delete;
    WaylandCursor& operator=(const WaylandCursor&) = delete;

    // Shows `shape` for `pointer`; `serial` is the pointer's last enter.
    void show(wl_pointer* pointer, std::uint32_t serial, CursorShape shape);

  private:
    wl_cursor* load(CursorShape shape);

    wl_compositor* compositor_;
    wl_shm* shm_;
    std::int32_t scale_;
    bool loaded_ = false;
    wl_cursor_theme* theme_ = nullptr;
    wl_surface* surface_ = nullptr;
    std::array<wl_cursor*, 6> cursors_{};
    wl_buffer* shown_ = nullptr;
};

}  // namespace vwm
