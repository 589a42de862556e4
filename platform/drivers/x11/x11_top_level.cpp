// A top-level's X window: made at its first show where and as large as it is
// then, shown, hidden and iconified (through the manager when one runs),
// ended or kept for the next popup, and made again after another client
// destroyed it. Its properties are in x11_top_level_properties.cpp, its
// place and size in x11_top_level_geometry.cpp, its pixels in
// x11_top_level_pixels.cpp, what others do to it in x11_top_level_notices.cpp.
#include "drivers/x11/x11_top_level.h"

#include <vector>

#include "drivers/x11/pure/x11_properties.h"
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_puts_in_flight.h"

namespace vwm {
namespace {

constexpr std::uint32_t kWindowEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE |
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
    XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;

}  // namespace

X11TopLevel::X11TopLevel(Display& display, const TopLevelState& state)
    : display_(display),
      hwnd_(state.hwnd),
      role_(state.role),
      owner_(state.owner),
      title_(state.title),
      icon_(state.icon) {
    believed_ = clamp_to_protocol(display_.geometry().to_root(state.rect), gfx::Framebuffer::kMaxSide);
    server_ = believed_;
    modal_ = state.modal && role_ == TopLevelRole::Dialog;
    skip_taskbar_ = role_ == TopLevelRole::Frame && !state.in_task_list;
    maximized_ = state.maximized && role_ == TopLevelRole::Frame;
    minimized_ = state.minimized;
}

X11TopLevel::X11TopLevel(Display& display, const TopLevelState& state, X11PopupPool::Entry kept)
    : X11TopLevel(display, state) {
    id_ = kept.id;
    gc_ = kept.gc;
    parent_ = display_.connection().root();
    title_written_ = kept.title;
    transient_for_written_ = kept.transient_for;
    cursor_written_ = kept.cursor;
    if (kept.surface) {
        display_.wait_until_read(id_, nullptr);
        if (kept.surface->reshape(surface_size_for(display_.geometry().to_platform(believed_)),
                                  /*keep_pixels=*/false))
            surface_ = std::move(kept.surface);
    }
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(believed_.x), static_cast<std::uint32_t>(believed_.y),
        static_cast<std::uint32_t>(believed_.width), static_cast<std::uint32_t>(believed_.height)};
    reused_at_ = xcb_configure_window(c(), id_,
                                      XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                          XCB_CONFIG_WINDOW_HEIGHT,
                                      values)
                     .sequence;
    set_cursor(display_.cursor());
    retitle(state.title);
    write_owner();
}

X11TopLevel::~X11TopLevel() = default;

xcb_connection_t* X11TopLevel::c() const {
    return display_.connection().get();
}

void X11TopLevel::make_x_window() {
    const XRect at = believed_;
    id_ = xcb_generate_id(c());
    parent_ = display_.connection().root();
    // Value order follows the attribute bits: back pixmap, border pixel,
    // bit gravity, override redirect, event mask, colormap, cursor.
    std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY |
                         XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
    std::vector<std::uint32_t> values = {
        XCB_BACK_PIXMAP_NONE,    // nothing is painted before our pixels arrive
        0,                       // border pixel: needed with a visual of our own
        XCB_GRAVITY_SOUTH_WEST,  // a resize keeps the pixels by the lower-left corner, as the surface does
        is_popup() ? 1u : 0u,
        kWindowEvents,
    };
    if (const xcb_colormap_t colormap = display_.colormap(); colormap != 0) {
        mask |= XCB_CW_COLORMAP;
        values.push_back(colormap);
    }
    if (const xcb_cursor_t cursor = display_.cursor(); cursor != 0) {
        mask |= XCB_CW_CURSOR;
        values.push_back(cursor);
        cursor_written_ = cursor;
    }
    xcb_create_window(c(), display_.surface_target().format.depth, id_, parent_,
                      static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y),
                      static_cast<std::uint16_t>(at.width), static_cast<std::uint16_t>(at.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, display_.visual(), mask, values.data());
    if (gc_ != 0)
        xcb_free_gc(c(), gc_);
    gc_ = xcb_generate_id(c());
    const std::uint32_t no_exposures = 0;
    xcb_create_gc(c(), gc_, id_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    if (display_.sync_extension() && !is_popup() && !sync_)
        sync_ = std::make_unique<X11SyncCounter>(c());
    if (!is_popup()) {
        // The user's input times go on a window of their own, so that a key
        // does not wake the manager with a change of the frame's properties.
        user_time_window_ = xcb_generate_id(c());
        xcb_create_window(c(), XCB_COPY_FROM_PARENT, user_time_window_, id_, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
}

void X11TopLevel::make_again(const TopLevelState& state) {
    believed_ = clamp_to_protocol(display_.geometry().to_root(state.rect), gfx::Framebuffer::kMaxSide);
    server_ = believed_;
    // The new window has none of the old one's pixels, and none of its properties.
    presented_ = false;
    owed_.clear();
    gone_ = false;
    id_ = 0;
    title_written_.reset();
    transient_for_written_.reset();
    cursor_written_.reset();
    size_hints_written_.reset();
    net_state_written_.reset();
    own_net_state_writes_.clear();
}

void X11TopLevel::gone() {
    display_.puts().forget(id_);  // no completion will come for a window that is gone
    gone_ = true;
    viewable_ = false;
    want_mapped_ = false;
    want_iconic_ = false;
    host_iconic_ = false;
    pending_.clear();
    net_state_asked_.reset();
    parent_ = 0;
    user_time_window_ = 0;  // went with it
}

bool X11TopLevel::show(const TopLevelState& state) {
    if (want_mapped_ && !want_iconic_ && !host_iconic_) {
        if (is_popup())
            raise();
        return true;
    }
    if (!surface_) {
        surface_ = X11Surface::create(display_.surface_target(), surface_size_for(state.rect));
        if (!surface_)
            return false;  // no memory for its pixels: the window stays unshown
    }
    if (id_ == 0) {
        make_x_window();
        write_identity(state);
    }
    want_mapped_ = true;
    want_iconic_ = false;
    host_iconic_ = false;
    xcb_map_window(c(), id_);
    if (is_popup())
        raise();
    return true;
}

void X11TopLevel::hide(const TopLevelState& state) {
    if (id_ == 0)
        return;
    const X11Atoms& a = display_.connection().atoms();
    if (state.minimized && !is_popup()) {
        if (want_iconic_)
            return;
        want_iconic_ = true;
        if (display_.manager_running()) {
            display_.send_to_root(id_, a.WM_CHANGE_STATE,
                                  {static_cast<std::uint32_t>(WmState::Iconic), 0, 0, 0, 0});
            return;
        }
        if (display_.managers_changing_hands()) {
            // Unmapped now, the next manager would not take it in: it is
            // iconified once it has (or once none came).
            iconify_when_settled_ = true;
            return;
        }
        want_mapped_ = false;
        xcb_unmap_window(c(), id_);
        return;
    }
    want_mapped_ = false;
    want_iconic_ = false;
    xcb_unmap_window(c(), id_);
    if (display_.manager_running() && !is_popup()) {
        // Withdrawing: the manager also hears it from us, as it does for an
        // iconic window that the plain unmap does not reach.
        xcb_unmap_notify_event_t e{};
        e.response_type = XCB_UNMAP_NOTIFY;
        e.event = display_.connection().root();
        e.window = id_;
        xcb_send_event(c(), 0, display_.connection().root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
    }
}

void X11TopLevel::settle_manager_change() {
    if (!iconify_when_settled_)
        return;
    iconify_when_settled_ = false;
    if (gone_ || !want_iconic_)
        return;
    if (display_.manager_running()) {
        display_.send_to_root(id_, display_.connection().atoms().WM_CHANGE_STATE,
                              {static_cast<std::uint32_t>(WmState::Iconic), 0, 0, 0, 0});
    } else {
        want_mapped_ = false;
        xcb_unmap_window(c(), id_);
    }
}

void X11TopLevel::raise() {
    if (id_ == 0)
        return;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c(), id_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void X11TopLevel::focus_directly(xcb_timestamp_t time) {
    raise();
    if (!want_mapped_ || id_ == 0) {
        // Asked once it is mapped: focusing an unmapped window is an error.
        focus_when_mapped_ = true;
        focus_time_ = time;
        return;
    }
    // Our own map reaches the server first; one a manager took back on its
    // way out fails, which is expected and not reported.
    xcb_set_input_focus(c(), XCB_INPUT_FOCUS_PARENT, id_, time);
}

void X11TopLevel::set_cursor(xcb_cursor_t cursor) {
    if (id_ == 0 || gone_ || cursor == 0 || cursor_written_ == cursor)
        return;
    cursor_written_ = cursor;
    xcb_change_window_attributes(c(), id_, XCB_CW_CURSOR, &cursor);
}

void X11TopLevel::end(X11PopupPool& pool) {
    if (translating_)
        xcb_discard_reply(c(), *translating_);
    if (id_ == 0)
        return;
    if (gone_) {
        // Another client destroyed it: only what is ours alone is left.
        surface_.reset();
        xcb_free_gc(c(), gc_);
        return;
    }
    if (is_popup() && !display_.connection().broken()) {
        // What the server still reads of it is waited for when it is used again.
        if (want_mapped_)
            xcb_unmap_window(c(), id_);
        X11PopupPool::Entry entry{id_,
                                  gc_,
                                  std::move(surface_),
                                  title_written_.value_or(""),
                                  transient_for_written_.value_or(0),
                                  cursor_written_.value_or(0)};
        if (pool.keep(entry))
            return;
        surface_ = std::move(entry.surface);
    }
    display_.puts().forget(id_);
    surface_.reset();  // detaches the segment before the window goes
    xcb_free_gc(c(), gc_);
    xcb_destroy_window(c(), id_);
}

}  // namespace vwm
