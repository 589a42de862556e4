// The properties a window manager reads of a top-level: who we are (the
// client leader and its group among them), the title, the icon, the owner,
// the size hints, the window's type and _NET_WM_STATE, the protocols and
// the user's time. All are written once, at the first map, with what the
// core says then; afterwards only what changed is sent.
#include <unistd.h>

#include <climits>
#include <cstring>

#include "base/icon_image.h"
#include "drivers/x11/pure/x11_net_wm_state.h"
#include "drivers/x11/pure/x11_properties.h"
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_top_level.h"

namespace vwm {
namespace {

constexpr std::uint32_t kNetWmStateRemove = 0;
constexpr std::uint32_t kNetWmStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;

template <typename T>
std::uint32_t set_property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                           const T* data, std::size_t count) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 4);
    return xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, sizeof(T) * 8,
                               static_cast<std::uint32_t>(count), data)
        .sequence;
}

}  // namespace

NetWmStateAtoms net_wm_state_atoms_of(const X11Atoms& a) {
    return NetWmStateAtoms{a._NET_WM_STATE_MODAL, a._NET_WM_STATE_SKIP_TASKBAR,
                           a._NET_WM_STATE_MAXIMIZED_VERT, a._NET_WM_STATE_MAXIMIZED_HORZ,
                           a._NET_WM_STATE_HIDDEN};
}

void X11TopLevel::write_identity(const TopLevelState& state) {
    xcb_connection_t* conn = c();
    const X11Atoms& a = display_.connection().atoms();
    const std::string cls = wm_class();
    set_property(conn, id_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, cls.data(), cls.size());
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    set_property(conn, id_, a._NET_WM_PID, XCB_ATOM_CARDINAL, &pid, 1);
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        set_property(conn, id_, a.WM_CLIENT_MACHINE, XCB_ATOM_STRING, host, std::strlen(host));
    retitle(title_);
    write_window_type();
    write_owner();
    if (is_popup())
        return;
    const xcb_window_t leader = display_.client_leader();
    if (leader != 0)
        set_property(conn, id_, a.WM_CLIENT_LEADER, XCB_ATOM_WINDOW, &leader, 1);
    std::vector<xcb_atom_t> protocols = {a.WM_DELETE_WINDOW, a._NET_WM_PING, a.WM_TAKE_FOCUS};
    if (sync_) {
        protocols.push_back(a._NET_WM_SYNC_REQUEST);
        const std::uint32_t counter = sync_->id();
        set_property(conn, id_, a._NET_WM_SYNC_REQUEST_COUNTER, XCB_ATOM_CARDINAL, &counter, 1);
    }
    set_property(conn, id_, a.WM_PROTOCOLS, XCB_ATOM_ATOM, protocols.data(), protocols.size());
    const auto motif = motif_hints_without_decorations();
    set_property(conn, id_, a._MOTIF_WM_HINTS, a._MOTIF_WM_HINTS, motif.data(), motif.size());
    const auto hints = wm_hints(leader);
    set_property(conn, id_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints.data(), hints.size());
    write_size_hints();
    set_icon(icon_);
    set_state(state);
    // Focus-stealing prevention: the time of the input that led to this
    // window (the launcher's click for the first), on its own window.
    set_property(conn, id_, a._NET_WM_USER_TIME_WINDOW, XCB_ATOM_WINDOW, &user_time_window_, 1);
    if (const xcb_timestamp_t time = display_.user_time(); time != XCB_CURRENT_TIME)
        set_property(conn, user_time_window_, a._NET_WM_USER_TIME, XCB_ATOM_CARDINAL, &time, 1);
    if (const std::string& id = display_.startup_id(); !id.empty())
        set_property(conn, id_, a._NET_STARTUP_ID, a.UTF8_STRING, id.data(), id.size());
}

void X11TopLevel::write_window_type() {
    const X11Atoms& a = display_.connection().atoms();
    const xcb_atom_t type = role_ == TopLevelRole::Popup    ? a._NET_WM_WINDOW_TYPE_POPUP_MENU
                            : role_ == TopLevelRole::Dialog ? a._NET_WM_WINDOW_TYPE_DIALOG
                                                            : a._NET_WM_WINDOW_TYPE_NORMAL;
    set_property(c(), id_, a._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, &type, 1);
}

void X11TopLevel::retitle(const std::string& utf8) {
    title_ = utf8;
    if (id_ == 0 || gone_ || title_written_ == utf8)
        return;
    title_written_ = utf8;
    const X11Atoms& a = display_.connection().atoms();
    set_property(c(), id_, a._NET_WM_NAME, a.UTF8_STRING, utf8.data(), utf8.size());
    const std::string latin1 = utf8_to_latin1(utf8);
    set_property(c(), id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, latin1.data(), latin1.size());
}

void X11TopLevel::set_icon(const IconImage* icon) {
    icon_ = icon;
    if (is_popup() || id_ == 0 || gone_)
        return;
    const std::vector<std::uint32_t> cards =
        icon != nullptr ? net_wm_icon(*icon) : std::vector<std::uint32_t>{};
    const xcb_atom_t property = display_.connection().atoms()._NET_WM_ICON;
    if (cards.empty()) {
        xcb_delete_property(c(), id_, property);
        return;
    }
    set_property(c(), id_, property, XCB_ATOM_CARDINAL, cards.data(), cards.size());
}

void X11TopLevel::set_owner(const TopLevelState& state) {
    owner_ = state.owner;
    if (!is_popup() && state.role != TopLevelRole::Popup && role_ != state.role) {
        role_ = state.role;
        if (id_ != 0 && !gone_)
            write_window_type();
    }
    write_owner();
}

void X11TopLevel::write_owner() {
    if (id_ == 0 || gone_)
        return;
    const xcb_window_t owner = role_ != TopLevelRole::Frame ? display_.x_window_of(owner_) : 0;
    if (transient_for_written_ == owner)
        return;
    transient_for_written_ = owner;
    if (owner == 0) {
        xcb_delete_property(c(), id_, XCB_ATOM_WM_TRANSIENT_FOR);
        return;
    }
    set_property(c(), id_, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &owner, 1);
}

void X11TopLevel::write_size_hints() {
    if (size_hints_written_ == believed_)
        return;
    size_hints_written_ = believed_;
    const auto hints = wm_size_hints(believed_);
    set_property(c(), id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints.data(), hints.size());
}

// _NET_WM_STATE: written while the window is unmapped or no manager runs;
// once the manager has the window, changes are asked of the manager.
void X11TopLevel::set_state(const TopLevelState& state) {
    if (is_popup())
        return;
    const X11Atoms& a = display_.connection().atoms();
    const bool modal = state.modal && role_ == TopLevelRole::Dialog;
    const bool skip_taskbar = role_ == TopLevelRole::Frame && !state.in_task_list;
    // A minimised frame is still the maximised one it was (the core gives
    // it back so): the manager and pagers keep seeing it that way.
    const bool maximized = role_ == TopLevelRole::Frame && (state.minimized ? maximized_ : state.maximized);
    minimized_ = state.minimized;
    if (id_ == 0 || gone_) {
        modal_ = modal;
        skip_taskbar_ = skip_taskbar;
        maximized_ = maximized;
        return;  // said at the first map
    }
    if (display_.manager_running() && want_mapped_) {
        auto ask = [&](bool now, bool& was, xcb_atom_t atom, xcb_atom_t second) {
            if (now == was)
                return false;
            was = now;
            display_.send_to_root(
                id_, a._NET_WM_STATE,
                {now ? kNetWmStateAdd : kNetWmStateRemove, atom, second, kSourceApplication, 0});
            return true;
        };
        ask(modal, modal_, a._NET_WM_STATE_MODAL, 0);
        ask(skip_taskbar, skip_taskbar_, a._NET_WM_STATE_SKIP_TASKBAR, 0);
        if (ask(maximized, maximized_, a._NET_WM_STATE_MAXIMIZED_VERT, a._NET_WM_STATE_MAXIMIZED_HORZ))
            net_state_asked_ = std::chrono::steady_clock::now();
        return;
    }
    modal_ = modal;
    skip_taskbar_ = skip_taskbar;
    maximized_ = maximized;
    net_state_asked_.reset();
    // A manager keeps HIDDEN itself; without one it is ours to say.
    write_net_wm_state(state.minimized && !display_.manager_running());
}

void X11TopLevel::write_net_wm_state(bool hidden) {
    const X11Atoms& a = display_.connection().atoms();
    const NetWmState s{modal_, skip_taskbar_, maximized_, hidden};
    std::vector<xcb_atom_t> atoms = net_wm_state_atoms(s, net_wm_state_atoms_of(a));
    if (net_state_written_ == atoms)
        return;
    // Its notice is not read back.
    own_net_state_writes_.push_back(
        set_property(c(), id_, a._NET_WM_STATE, XCB_ATOM_ATOM, atoms.data(), atoms.size()));
    net_state_written_ = std::move(atoms);
}

}  // namespace vwm
