// What the core tells of its top-level windows, carried out on X windows:
// creating them with the properties a window manager reads, placing,
// showing, hiding, iconifying and focusing them.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/icon_image.h"
#include "drivers/x11/pure/x11_properties.h"
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {
namespace {

namespace change = top_level_change;

constexpr std::uint32_t kIconicState = 3;
constexpr std::uint32_t kSourceApplication = 1;
// Requests in flight older than this were dropped or changed by the manager.
constexpr auto kPendingLifetime = std::chrono::seconds(2);
constexpr std::size_t kMaxPending = 64;

constexpr std::uint32_t kWindowEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE |
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
    XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;

template <typename T>
void set_property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const T* data,
                  std::size_t count) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 4);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, sizeof(T) * 8,
                        static_cast<std::uint32_t>(count), data);
}

Size surface_size(const Rect& r) {
    return Size{std::clamp(r.cx, 0, gfx::Framebuffer::kMaxSide),
                std::clamp(r.cy, 0, gfx::Framebuffer::kMaxSide)};
}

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
                const X11Atoms& a = conn_->atoms();
                const xcb_atom_t type = w->role == TopLevelRole::Dialog ? a._NET_WM_WINDOW_TYPE_DIALOG
                                                                        : a._NET_WM_WINDOW_TYPE_NORMAL;
                set_property(conn_->get(), w->id, a._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, &type, 1);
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
    auto entry = popups_.take(surface_size(state.rect));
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
        if (entry->surface->reshape(surface_size(state.rect), /*keep_pixels=*/false))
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

// Everything a manager reads before the first map.
void X11Driver::write_identity(Window& w, const TopLevelState& state) {
    xcb_connection_t* c = conn_->get();
    const X11Atoms& a = conn_->atoms();
    const std::string cls = wm_class();
    set_property(c, w.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, cls.data(), cls.size());
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    set_property(c, w.id, a._NET_WM_PID, XCB_ATOM_CARDINAL, &pid, 1);
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        set_property(c, w.id, a.WM_CLIENT_MACHINE, XCB_ATOM_STRING, host, std::strlen(host));
    write_title(w, state.title);
    if (w.role == TopLevelRole::Popup) {
        const xcb_atom_t type = a._NET_WM_WINDOW_TYPE_POPUP_MENU;
        set_property(c, w.id, a._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, &type, 1);
        write_owner(w, state.owner);
        return;
    }
    std::vector<xcb_atom_t> protocols = {a.WM_DELETE_WINDOW, a._NET_WM_PING, a.WM_TAKE_FOCUS};
    if (w.sync) {
        protocols.push_back(a._NET_WM_SYNC_REQUEST);
        const std::uint32_t counter = w.sync->id();
        set_property(c, w.id, a._NET_WM_SYNC_REQUEST_COUNTER, XCB_ATOM_CARDINAL, &counter, 1);
    }
    set_property(c, w.id, a.WM_PROTOCOLS, XCB_ATOM_ATOM, protocols.data(), protocols.size());
    const auto motif = motif_hints_without_decorations();
    set_property(c, w.id, a._MOTIF_WM_HINTS, a._MOTIF_WM_HINTS, motif.data(), motif.size());
    const auto hints = wm_hints();
    set_property(c, w.id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints.data(), hints.size());
    write_size_hints(w);
    const xcb_atom_t type =
        w.role == TopLevelRole::Dialog ? a._NET_WM_WINDOW_TYPE_DIALOG : a._NET_WM_WINDOW_TYPE_NORMAL;
    set_property(c, w.id, a._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, &type, 1);
    write_owner(w, state.owner);
    write_icon(w, state.icon);
    write_wm_state(w, state);
    write_focus_hints(w);
}

void X11Driver::write_title(Window& w, const std::string& utf8) {
    xcb_connection_t* c = conn_->get();
    const X11Atoms& a = conn_->atoms();
    set_property(c, w.id, a._NET_WM_NAME, a.UTF8_STRING, utf8.data(), utf8.size());
    const std::string latin1 = utf8_to_latin1(utf8);
    set_property(c, w.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, latin1.data(), latin1.size());
}

void X11Driver::write_icon(Window& w, const IconImage* icon) {
    if (w.role == TopLevelRole::Popup)
        return;
    xcb_connection_t* c = conn_->get();
    const std::vector<std::uint32_t> cards =
        icon != nullptr ? net_wm_icon(*icon) : std::vector<std::uint32_t>{};
    if (cards.empty()) {
        xcb_delete_property(c, w.id, conn_->atoms()._NET_WM_ICON);
        return;
    }
    set_property(c, w.id, conn_->atoms()._NET_WM_ICON, XCB_ATOM_CARDINAL, cards.data(), cards.size());
}

void X11Driver::write_owner(Window& w, HWND owner) {
    w.owner = owner;
    xcb_connection_t* c = conn_->get();
    const Window* o = w.role != TopLevelRole::Frame ? find(owner) : nullptr;
    if (o == nullptr || o->gone) {
        xcb_delete_property(c, w.id, XCB_ATOM_WM_TRANSIENT_FOR);
        return;
    }
    set_property(c, w.id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &o->id, 1);
}

void X11Driver::write_size_hints(Window& w) {
    const auto hints = wm_size_hints(w.believed);
    set_property(conn_->get(), w.id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints.data(),
                 hints.size());
}

void X11Driver::resize_surface(Window& w, Size size) {
    if (!w.surface || w.surface->framebuffer().size() == size)
        return;  // a window not shown yet gets its pixels when it is
    // The pixels move in their memory: the server must be done reading them.
    wait_until_read(w.id);
    w.surface->reshape(size);
    // Without memory for the new size the old surface stays: the core's
    // drawing is clipped to it, which beats drawing nowhere.
}

void X11Driver::move_and_size(Window& w, const Rect& rect) {
    resize_surface(w, surface_size(rect));
    const XRect at = clamp_to_protocol(geometry_.to_root(rect), gfx::Framebuffer::kMaxSide);
    if (at == w.believed)
        return;
    w.believed = at;
    const auto now = std::chrono::steady_clock::now();
    while (!w.pending.empty() &&
           (now - w.pending.front().when > kPendingLifetime || w.pending.size() >= kMaxPending))
        w.pending.pop_front();
    w.pending.push_back(PendingConfigure{at, now});
    const std::uint32_t values[] = {static_cast<std::uint32_t>(at.x), static_cast<std::uint32_t>(at.y),
                                    static_cast<std::uint32_t>(at.width),
                                    static_cast<std::uint32_t>(at.height)};
    xcb_configure_window(
        conn_->get(), w.id,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
        values);
}

void X11Driver::show(Window& w, const TopLevelState& state) {
    if (w.want_mapped && !w.want_iconic && !w.host_iconic) {
        if (w.role == TopLevelRole::Popup)
            raise(w);
        return;
    }
    if (!w.surface) {
        w.surface = X11Surface::create(target_, surface_size(state.rect));
        if (!w.surface)
            return;  // no memory for its pixels: the window stays unshown
    }
    const bool first = !w.shown_once;
    w.shown_once = true;
    w.want_mapped = true;
    w.want_iconic = false;
    w.host_iconic = false;
    if (first && w.role != TopLevelRole::Popup) {
        write_size_hints(w);  // the manager places the window from these
        write_wm_state(w, state);
    }
    xcb_map_window(conn_->get(), w.id);
    if (w.role == TopLevelRole::Popup) {
        raise(w);
        update_keyboard_grab();
    }
}

void X11Driver::hide(Window& w, const TopLevelState& state) {
    xcb_connection_t* c = conn_->get();
    if (state.minimized && w.role != TopLevelRole::Popup) {
        if (w.want_iconic)
            return;
        w.want_iconic = true;
        if (manager_running_) {
            send_to_root(w.id, conn_->atoms().WM_CHANGE_STATE, {kIconicState, 0, 0, 0, 0});
            return;
        }
        w.want_mapped = false;
        xcb_unmap_window(c, w.id);
        return;
    }
    w.want_mapped = false;
    w.want_iconic = false;
    xcb_unmap_window(c, w.id);
    if (manager_running_ && w.role != TopLevelRole::Popup) {
        // Withdrawing: the manager also hears it from us, as it does for an
        // iconic window that the plain unmap does not reach.
        xcb_unmap_notify_event_t e{};
        e.response_type = XCB_UNMAP_NOTIFY;
        e.event = conn_->root();
        e.window = w.id;
        xcb_send_event(c, 0, conn_->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
    }
    if (w.role == TopLevelRole::Popup)
        update_keyboard_grab();
}

void X11Driver::activate(Window& w) {
    xcb_connection_t* c = conn_->get();
    focus_request_ = w.hwnd;
    focus_request_time_ = std::chrono::steady_clock::now();
    if (manager_running_) {
        send_to_root(w.id, conn_->atoms()._NET_ACTIVE_WINDOW,
                     {kSourceApplication, last_time_, focused_, 0, 0});
        raise(w);
        return;
    }
    raise(w);
    if (!w.want_mapped) {
        w.focus_when_mapped = true;  // focusing an unmapped window is an error
        return;
    }
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w.id, XCB_CURRENT_TIME);
}

void X11Driver::raise(Window& w) {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(conn_->get(), w.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void X11Driver::send_to_root(xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        m.data.data32[i] = data[i];
    send_to_root(m);
}

void X11Driver::send_to_root(const xcb_client_message_event_t& message) {
    xcb_send_event(conn_->get(), 0, conn_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

}  // namespace vwm
