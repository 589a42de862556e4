// What the core tells of its top-level windows, carried out on X windows:
// the one entry for every change, and the making and ending of the X
// windows themselves (a popup's kept window in x11_popup_reuse.cpp). Their
// properties are in x11_top_level_properties.cpp, their place and size in
// x11_top_level_geometry.cpp, showing, hiding and focusing in
// x11_top_level_showing.cpp.
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {
namespace {

namespace change = top_level_change;

constexpr std::uint32_t kWindowEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE |
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
    XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;

}  // namespace

void X11Driver::top_level_changed(const TopLevelState& state, std::uint32_t changes) {
    if (lost_)
        return;
    if (changes & change::Destroyed) {
        destroy_window(state.hwnd);
        xcb_flush(conn_->get());
        return;
    }
    Window* w = find(state.hwnd);
    if (w != nullptr && w->gone) {
        // Destroyed by another client: nothing to change until it is shown again.
        if (!state.visible || (changes & (change::Shown | change::Created)) == 0)
            return;
        make_again(*w, state);
        changes |= change::Shown;
    }
    if (w == nullptr) {
        // A window we were never told of is created now, whatever the change.
        w = create_window(state);
        if (w == nullptr)
            return;
        changes |= change::Shown | change::Hidden;  // settle its visibility below
    } else {
        if (changes & (change::Moved | change::Sized))
            move_and_size(*w, state.rect);
        if (changes & change::Text)
            write_title(*w, state.title);
        if (changes & change::Icon)
            write_icon(*w, state.icon);
        if (changes & change::Owner) {
            // A frame that gets an owner after its creation (a message box) is a dialog from now on.
            if (w->role != TopLevelRole::Popup && state.role != TopLevelRole::Popup &&
                w->role != state.role) {
                w->role = state.role;
                write_window_type(*w);
            }
            write_owner(*w, state.owner);
        }
        if (changes & (change::State | change::Owner))
            write_wm_state(*w, state);
    }
    if ((changes & (change::Shown | change::Hidden)) != 0) {
        if (state.visible) {
            show(*w, state);
        } else if (w->want_mapped) {
            hide(*w, state);
        }
    }
    if ((changes & change::Restacked) && w->role == TopLevelRole::Popup && state.visible)
        raise(*w);
    if (changes & change::Activated) {
        if (state.active && w->role != TopLevelRole::Popup) {
            active_ = state.hwnd;
            activate(*w);
        } else if (!state.active && active_ == state.hwnd) {
            active_ = 0;
        }
    }
    xcb_flush(conn_->get());
}

X11Driver::Window* X11Driver::create_window(const TopLevelState& state) {
    if (state.role == TopLevelRole::Popup) {
        if (Window* reused = reuse_popup(state))
            return reused;
    }
    Window w;
    w.hwnd = state.hwnd;
    w.role = state.role;
    w.owner = state.owner;
    // Its pixels come when it is first shown: a window is usually placed
    // after its creation, and a surface of the size it was made with would
    // only be thrown away.
    const XRect at = clamp_to_protocol(geometry_.to_root(state.rect), gfx::Framebuffer::kMaxSide);
    w.believed = at;
    w.server = at;
    make_x_window(w, state);

    auto [it, inserted] = windows_.emplace(state.hwnd, std::move(w));
    (void)inserted;
    by_id_[it->second.id] = state.hwnd;
    write_identity(it->second, state);
    return &it->second;
}

void X11Driver::make_x_window(Window& w, const TopLevelState& state) {
    xcb_connection_t* c = conn_->get();
    w.id = xcb_generate_id(c);
    w.parent = conn_->root();
    const XRect at = w.believed;

    // Value order follows the attribute bits: back pixmap, border pixel,
    // bit gravity, override redirect, event mask, colormap, cursor.
    std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY |
                         XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
    std::vector<std::uint32_t> values = {
        XCB_BACK_PIXMAP_NONE,    // nothing is painted before our pixels arrive
        0,                       // border pixel: needed with a visual of our own
        XCB_GRAVITY_SOUTH_WEST,  // a resize keeps the pixels by the lower-left corner, as the surface does
        state.role == TopLevelRole::Popup ? 1u : 0u,
        kWindowEvents,
    };
    if (colormap_ != 0) {
        mask |= XCB_CW_COLORMAP;
        values.push_back(colormap_);
    }
    if (const xcb_cursor_t cursor = cursor_theme_ ? cursor_theme_->made(cursor_) : 0; cursor != 0) {
        mask |= XCB_CW_CURSOR;
        values.push_back(cursor);
    }
    xcb_create_window(c, target_.format.depth, w.id, conn_->root(), static_cast<std::int16_t>(at.x),
                      static_cast<std::int16_t>(at.y), static_cast<std::uint16_t>(at.width),
                      static_cast<std::uint16_t>(at.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_, mask,
                      values.data());
    if (w.gc != 0)
        xcb_free_gc(c, w.gc);
    w.gc = xcb_generate_id(c);
    const std::uint32_t no_exposures = 0;
    xcb_create_gc(c, w.gc, w.id, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    if (sync_extension_ && state.role != TopLevelRole::Popup && !w.sync)
        w.sync = std::make_unique<X11SyncCounter>(c);
}

void X11Driver::destroy_window(HWND hwnd) {
    Window* w = find(hwnd);
    if (w == nullptr)
        return;
    xcb_connection_t* c = conn_->get();
    if (capture_ == hwnd) {
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        capture_ = 0;
        drop_pointer_grab();
    }
    if (active_ == hwnd)
        active_ = 0;
    if (focus_request_ == hwnd)
        focus_request_ = 0;
    if (pending_deactivate_ == hwnd)
        pending_deactivate_.reset();
    if (focused_ == w->id)
        focused_ = 0;
    if (w->translating)
        xcb_discard_reply(c, *w->translating);
    if (w->gone) {
        // Another client destroyed it: only what is ours alone is left.
        puts_.forget(w->id);
        w->surface.reset();
        xcb_free_gc(c, w->gc);
    } else if (w->role == TopLevelRole::Popup && !conn_->broken()) {
        by_id_.erase(w->id);
        keep_popup(*w);  // what the server still reads of it is waited for when it is used again
    } else {
        by_id_.erase(w->id);
        puts_.forget(w->id);
        w->surface.reset();  // detaches the segment before the window goes
        xcb_free_gc(c, w->gc);
        xcb_destroy_window(c, w->id);
    }
    windows_.erase(hwnd);
    update_keyboard_grab();
}

}  // namespace vwm
