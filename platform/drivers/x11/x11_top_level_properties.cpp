// The properties a window manager reads of our windows: who we are, the
// title, the icon, the owner, the size hints and the window's type. All
// are set before the first map; title, icon and owner change later.
#include <unistd.h>

#include <climits>
#include <cstring>

#include "base/icon_image.h"
#include "drivers/x11/pure/x11_properties.h"
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {
namespace {

template <typename T>
void set_property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const T* data,
                  std::size_t count) {
    // The element size picks the property format, 8 or 32 bits, and the count is in elements, not
    // bytes: one 32-bit pid goes out as format 32, length 1.
    static_assert(sizeof(T) == 1 || sizeof(T) == 4);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, sizeof(T) * 8,
                        static_cast<std::uint32_t>(count), data);
}

}  // namespace

// Everything a manager reads before the first map.
void X11Driver::write_identity(Window& w, const TopLevelState& state) {
    xcb_connection_t* c = conn_->get();
    const X11Atoms& a = conn_->atoms();
    const std::string cls = wm_class();
    set_property(c, w.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, cls.data(), cls.size());
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    set_property(c, w.id, a._NET_WM_PID, XCB_ATOM_CARDINAL, &pid, 1);
    char host[HOST_NAME_MAX + 1] = {};
    // The zeroed array and the byte held back keep the name terminated for strlen even if
    // gethostname cuts it short. On failure the property is left out.
    if (::gethostname(host, sizeof host - 1) == 0)
        set_property(c, w.id, a.WM_CLIENT_MACHINE, XCB_ATOM_STRING, host, std::strlen(host));
    write_title(w, state.title);
    // A popup is created override-redirect, so the manager does not handle it and the protocols,
    // hints and state below are not needed.
    if (w.role == TopLevelRole::Popup) {
        write_window_type(w);
        write_owner(w, state.owner);
        return;
    }
    std::vector<xcb_atom_t> protocols = {a.WM_DELETE_WINDOW, a._NET_WM_PING, a.WM_TAKE_FOCUS};
    // The protocol is offered only together with the counter's id, since a manager needs both to
    // wait for a frame.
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
    write_window_type(w);
    write_owner(w, state.owner);
    write_icon(w, state.icon);
    // In make_again want_mapped is still false, cleared by on_destroyed, so this writes the
    // property directly instead of asking the manager for a change.
    write_wm_state(w, state);
    write_focus_hints(w);
}

// Reads the role from the window, so a frame turning into a dialog must have its new role stored
// before the call.
void X11Driver::write_window_type(Window& w) {
    const X11Atoms& a = conn_->atoms();
    const xcb_atom_t type = w.role == TopLevelRole::Popup    ? a._NET_WM_WINDOW_TYPE_POPUP_MENU
                            : w.role == TopLevelRole::Dialog ? a._NET_WM_WINDOW_TYPE_DIALOG
                                                             : a._NET_WM_WINDOW_TYPE_NORMAL;
    set_property(conn_->get(), w.id, a._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, &type, 1);
}

void X11Driver::write_title(Window& w, const std::string& utf8) {
    xcb_connection_t* c = conn_->get();
    const X11Atoms& a = conn_->atoms();
    set_property(c, w.id, a._NET_WM_NAME, a.UTF8_STRING, utf8.data(), utf8.size());
    // WM_NAME of type STRING holds Latin-1, for readers that do not know the UTF-8 property.
    const std::string latin1 = utf8_to_latin1(utf8);
    set_property(c, w.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, latin1.data(), latin1.size());
}

void X11Driver::write_icon(Window& w, const IconImage* icon) {
    if (w.role == TopLevelRole::Popup)
        return;
    xcb_connection_t* c = conn_->get();
    const std::vector<std::uint32_t> cards =
        icon != nullptr ? net_wm_icon(*icon) : std::vector<std::uint32_t>{};
    // A null icon ends up here too: deleting the property keeps an earlier icon from staying on
    // the window.
    if (cards.empty()) {
        xcb_delete_property(c, w.id, conn_->atoms()._NET_WM_ICON);
        return;
    }
    set_property(c, w.id, conn_->atoms()._NET_WM_ICON, XCB_ATOM_CARDINAL, cards.data(), cards.size());
}

void X11Driver::write_owner(Window& w, HWND owner) {
    // Kept even when no property results, because on_destroyed tells an unowned frame by it.
    w.owner = owner;
    xcb_connection_t* c = conn_->get();
    // A frame is never made transient, whatever its owner. An owner that is unknown or gone has no
    // live X window to name, so any earlier hint is removed instead.
    const Window* o = w.role != TopLevelRole::Frame ? find(owner) : nullptr;
    if (o == nullptr || o->gone) {
        xcb_delete_property(c, w.id, XCB_ATOM_WM_TRANSIENT_FOR);
        return;
    }
    set_property(c, w.id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &o->id, 1);
}

void X11Driver::write_size_hints(Window& w) {
    // Built from the clamped root rectangle last asked for; show writes them again before the
    // first map, as the window may have moved since its creation.
    const auto hints = wm_size_hints(w.believed);
    set_property(conn_->get(), w.id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints.data(),
                 hints.size());
}

}  // namespace vwm
