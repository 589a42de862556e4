#include "drivers/wayland/wayland_cursor.h"

#include <wayland-cursor.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace vwm {
namespace {

// Each shape by its theme names: the freedesktop one first, then the
// older X cursor font's, which older themes still use.
struct ShapeNames {
    const char* names[3];
};
constexpr std::array<ShapeNames, 6> kNames = {{
    {{"default", "left_ptr", nullptr}},
    {{"move", "fleur", "all-scroll"}},
    {{"ns-resize", "sb_v_double_arrow", "size_ver"}},
    {{"ew-resize", "sb_h_double_arrow", "size_hor"}},
    {{"nwse-resize", "bd_double_arrow", "size_fdiag"}},
    {{"nesw-resize", "fd_double_arrow", "size_bdiag"}},
}};

int theme_size() {
    const char* text = std::getenv("XCURSOR_SIZE");
    const int size = text != nullptr ? std::atoi(text) : 0;
    return size >= 8 && size <= 256 ? size : 24;
}

}  // namespace

WaylandCursor::WaylandCursor(wl_compositor* compositor, wl_shm* shm, std::int32_t scale)
    : compositor_(compositor), shm_(shm), scale_(std::max(1, scale)) {}

WaylandCursor::~WaylandCursor() {
    if (surface_ != nullptr)
        wl_surface_destroy(surface_);
    if (theme_ != nullptr)
        wl_cursor_theme_destroy(theme_);
}

wl_cursor* WaylandCursor::load(CursorShape shape) {
    const auto index = static_cast<std::size_t>(shape);
    if (!loaded_) {
        // The theme is read whole, every cursor into shared memory: only
        // once the pointer first comes to one of our windows.
        loaded_ = true;
        theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), theme_size() * scale_, shm_);
    }
    if (index >= cursors_.size() || theme_ == nullptr)
        return nullptr;
    if (cursors_[index] == nullptr) {
        for (const char* name : kNames[index].names) {
            if (name != nullptr && cursors_[index] == nullptr)
                cursors_[index] = wl_cursor_theme_get_cursor(theme_, name);
        }
    }
    // A theme without the shape shows the arrow rather than nothing.
    if (cursors_[index] == nullptr && shape != CursorShape::Arrow)
        return load(CursorShape::Arrow);
    return cursors_[index];
}

void WaylandCursor::show(wl_pointer* pointer, std::uint32_t serial, CursorShape shape) {
    if (pointer == nullptr || compositor_ == nullptr)
        return;
    if (surface_ == nullptr)
        surface_ = wl_compositor_create_surface(compositor_);
    wl_cursor* cursor = load(shape);
    if (cursor == nullptr || cursor->image_count == 0) {
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
        return;
    }
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (buffer == nullptr)
        return;
    wl_pointer_set_cursor(pointer, serial, surface_, static_cast<std::int32_t>(image->hotspot_x) / scale_,
                          static_cast<std::int32_t>(image->hotspot_y) / scale_);
    if (buffer == shown_)
        return;  // the same picture needs no new commit
    shown_ = buffer;
    wl_surface_set_buffer_scale(surface_, scale_);
    wl_surface_attach(surface_, buffer, 0, 0);
    wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(surface_);
}

}  // namespace vwm
