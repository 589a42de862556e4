// A closed popup's window, GC and pixels are kept in the pool
// (x11_popup_pool.h) and the next popup takes them: a menu opens with no
// new window, segment or round trip.
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {

// A closed popup is unmapped and kept, window, GC, pixels and all.
void X11Driver::keep_popup(Window& w) {
    xcb_connection_t* c = conn_->get();
    if (w.want_mapped)
        xcb_unmap_window(c, w.id);
    X11PopupPool::Entry entry{w.id, w.gc, std::move(w.surface)};
    if (!popups_.keep(entry)) {
        entry.surface.reset();
        xcb_free_gc(c, entry.gc);
        xcb_destroy_window(c, entry.id);
    }
}

// A new popup in a kept window: placed, named and owned anew; its pixels
// take the new size in the memory they have when it is large enough.
X11Driver::Window* X11Driver::reuse_popup(const TopLevelState& state) {
    auto entry = popups_.take(surface_size_for(state.rect));
    if (!entry)
        return nullptr;
    xcb_connection_t* c = conn_->get();
    Window w;
    w.hwnd = state.hwnd;
    w.role = state.role;
    w.owner = state.owner;
    w.id = entry->id;
    w.gc = entry->gc;
    w.parent = conn_->root();
    const XRect at = clamp_to_protocol(geometry_.to_root(state.rect), gfx::Framebuffer::kMaxSide);
    w.believed = at;
    w.server = at;
    if (entry->surface) {
        wait_until_read(entry->id);
        if (entry->surface->reshape(surface_size_for(state.rect), /*keep_pixels=*/false))
            w.surface = std::move(entry->surface);
    }
    const std::uint32_t values[] = {static_cast<std::uint32_t>(at.x), static_cast<std::uint32_t>(at.y),
                                    static_cast<std::uint32_t>(at.width),
                                    static_cast<std::uint32_t>(at.height)};
    w.reused_at = xcb_configure_window(c, w.id,
                                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                           XCB_CONFIG_WINDOW_HEIGHT,
                                       values)
                      .sequence;
    if (const xcb_cursor_t cursor = cursor_theme_ ? cursor_theme_->made(cursor_) : 0; cursor != 0)
        xcb_change_window_attributes(c, w.id, XCB_CW_CURSOR, &cursor);
    auto [it, inserted] = windows_.emplace(state.hwnd, std::move(w));
    (void)inserted;
    by_id_[it->second.id] = state.hwnd;
    write_title(it->second, state.title);
    write_owner(it->second, state.owner);
    return &it->second;
}

}  // namespace vwm
