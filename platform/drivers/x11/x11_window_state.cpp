// What other clients do to our windows besides moving them: destroy them,
// unmap or map them (iconify, restore), change WM_STATE with no manager
// running, change _NET_WM_STATE (a manager's or a pager's maximise,
// restore, iconify). Each is followed as
// the platform's own Close, minimise, restore or maximise, and our own
// state is written for them to read.
#include <cstdlib>

#include "drivers/x11/pure/x11_net_wm_state.h"
#include "drivers/x11/pure/x11_properties.h"
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_driver.h"

namespace vwm {
namespace {

constexpr std::uint32_t kNetWmStateRemove = 0;
constexpr std::uint32_t kNetWmStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;
// A state change we asked the manager for is carried out within this
// time, or it was refused; until then its property notices are steps.
constexpr auto kAskLifetime = std::chrono::seconds(2);
constexpr std::uint32_t kMaxStateAtoms = 64;

NetWmStateAtoms state_atoms(const X11Atoms& a) {
    return NetWmStateAtoms{a._NET_WM_STATE_MODAL, a._NET_WM_STATE_SKIP_TASKBAR,
                           a._NET_WM_STATE_MAXIMIZED_VERT, a._NET_WM_STATE_MAXIMIZED_HORZ,
                           a._NET_WM_STATE_HIDDEN};
}

}  // namespace

void X11Driver::on_destroyed(const xcb_destroy_notify_event_t& e, std::vector<InputEvent>& out) {
    if (e.window == manager_window_ && manager_window_ != 0) {
        update_manager();  // the manager has ended
        return;
    }
    // A kept popup window another client destroyed is not used again.
    popups_.forget(conn_->get(), e.window);
    Window* w = find_x(e.window);
    if (w == nullptr)
        return;
    // Nothing may be asked of the dead window from now on; the window
    // stays known to the core and is made again if it is shown again.
    by_id_.erase(w->id);
    destroyed_ids_.insert(w->id);
    puts_.forget(w->id);  // no completion will come for a window that is gone
    if (focused_ == w->id)
        focused_ = 0;
    if (capture_ == w->hwnd) {
        capture_ = 0;  // the server ended the grab with the window
        drop_pointer_grab();
    }
    w->gone = true;
    w->viewable = false;
    w->want_mapped = false;
    w->want_iconic = false;
    w->host_iconic = false;
    w->shown_once = false;
    w->pending.clear();
    w->net_state_asked.reset();
    w->parent = 0;
    if (keyboard_grabbed_) {
        ungrab_keyboard();  // a grab on it ended too; taken again on a live window
        keyboard_grabbed_ = false;
    }
    update_keyboard_grab();
    if (w->role == TopLevelRole::Popup)
        return;
    if (w->role == TopLevelRole::Frame && w->owner == 0 && on_frame_destroyed_) {
        on_frame_destroyed_();
        return;
    }
    // A dialog goes as by its own Close.
    out.push_back(event(InputKind::HostClose, w->hwnd));
}

bool X11Driver::destroyed_from_outside(const xcb_generic_error_t& error) const {
    constexpr std::uint8_t kBadWindow = 3;
    constexpr std::uint8_t kBadDrawable = 9;
    return (error.error_code == kBadWindow || error.error_code == kBadDrawable) &&
           destroyed_ids_.count(error.resource_id) != 0;
}

void X11Driver::make_again(Window& w, const TopLevelState& state) {
    w.believed = clamp_to_protocol(geometry_.to_root(state.rect), gfx::Framebuffer::kMaxSide);
    w.server = w.believed;
    // The new window has none of the old one's pixels.
    w.presented = false;
    w.owed.clear();
    make_x_window(w, state);
    by_id_[w.id] = w.hwnd;
    w.gone = false;
    write_identity(w, state);
}

void X11Driver::on_wm_state(Window& w, std::vector<InputEvent>& out) {
    xcb_connection_t* c = conn_->get();
    const X11Atoms& a = conn_->atoms();
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w.id, a.WM_STATE, a.WM_STATE, 0, 2), nullptr);
    WmState state = WmState::Withdrawn;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        state = static_cast<WmState>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    if (state == WmState::Iconic && w.want_mapped && !w.want_iconic) {
        host_minimized(w, out);
    } else if (state == WmState::Normal) {
        host_restored(w, out);
    }
}

void X11Driver::on_net_wm_state(Window& w, std::vector<InputEvent>& out) {
    xcb_connection_t* c = conn_->get();
    const X11Atoms& a = conn_->atoms();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w.id, a._NET_WM_STATE, XCB_ATOM_ATOM, 0, kMaxStateAtoms), nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply != nullptr && reply->format == 32) {
        const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(v, v + std::max(0, xcb_get_property_value_length(reply)) / 4);
    }
    std::free(reply);
    const NetWmState s = read_net_wm_state(atoms, state_atoms(a));
    if (w.role == TopLevelRole::Frame) {
        if (w.net_state_asked && (s.maximized == w.maximized ||
                                  std::chrono::steady_clock::now() - *w.net_state_asked > kAskLifetime))
            w.net_state_asked.reset();
        if (!w.net_state_asked && s.maximized != w.maximized) {
            w.maximized = s.maximized;
            out.push_back(event(s.maximized ? InputKind::HostMaximize : InputKind::HostUnmaximize, w.hwnd));
        }
    }
    if (s.hidden && w.want_mapped && !w.want_iconic) {
        host_minimized(w, out);
    } else if (!s.hidden && !manager_running_ && !managers_changing_hands() &&
               (w.host_iconic || w.want_iconic)) {
        // Without a manager nobody else takes it back from its icon.
        host_restored(w, out);
    }
}

// _NET_WM_STATE: written while the window is unmapped or no manager runs;
// once the manager has the window, changes are asked of the manager.
void X11Driver::write_wm_state(Window& w, const TopLevelState& state) {
    if (w.role == TopLevelRole::Popup)
        return;
    const X11Atoms& a = conn_->atoms();
    const bool modal = state.modal && w.role == TopLevelRole::Dialog;
    const bool skip_taskbar = w.role == TopLevelRole::Frame && !state.in_task_list;
    // A minimised frame is still the maximised one it was (the core gives
    // it back so): the manager and pagers keep seeing it that way.
    const bool maximized = w.role == TopLevelRole::Frame && (state.minimized ? w.maximized : state.maximized);
    if (manager_running_ && w.want_mapped) {
        auto ask = [&](bool now, bool& was, xcb_atom_t atom, xcb_atom_t second) {
            if (now == was)
                return false;
            was = now;
            send_to_root(w.id, a._NET_WM_STATE,
                         {now ? kNetWmStateAdd : kNetWmStateRemove, atom, second, kSourceApplication, 0});
            return true;
        };
        ask(modal, w.modal, a._NET_WM_STATE_MODAL, 0);
        ask(skip_taskbar, w.skip_taskbar, a._NET_WM_STATE_SKIP_TASKBAR, 0);
        if (ask(maximized, w.maximized, a._NET_WM_STATE_MAXIMIZED_VERT, a._NET_WM_STATE_MAXIMIZED_HORZ))
            w.net_state_asked = std::chrono::steady_clock::now();
        return;
    }
    w.modal = modal;
    w.skip_taskbar = skip_taskbar;
    w.maximized = maximized;
    w.net_state_asked.reset();
    // A manager keeps HIDDEN itself; without one it is ours to say.
    const NetWmState s{modal, skip_taskbar, maximized, state.minimized && !manager_running_};
    const std::vector<xcb_atom_t> atoms = net_wm_state_atoms(s, state_atoms(a));
    xcb_change_property(conn_->get(), XCB_PROP_MODE_REPLACE, w.id, a._NET_WM_STATE, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

void X11Driver::on_map(const xcb_map_notify_event_t& e, std::vector<InputEvent>& out) {
    Window* w = find_x(e.window);
    if (w == nullptr || e.event != e.window)
        return;
    w->viewable = true;
    end_startup(*w);
    // Mapped while iconic, with no manager: another client restored it
    // (the core's own restore clears both marks before it maps). A
    // manager's restore is its WM_STATE; its maps are its own business,
    // and so are those of one on its way out.
    if (!manager_running_ && !managers_changing_hands())
        host_restored(*w, out);
    if (w->focus_when_mapped) {
        w->focus_when_mapped = false;
        if (focus_request_ == w->hwnd && !manager_running_)
            xcb_set_input_focus(conn_->get(), XCB_INPUT_FOCUS_PARENT, w->id, XCB_CURRENT_TIME);
    }
}

void X11Driver::on_unmap(const xcb_unmap_notify_event_t& e, std::vector<InputEvent>& out) {
    Window* w = find_x(e.window);
    if (w == nullptr || e.event != e.window)
        return;
    w->viewable = false;
    // Unmapped though we show it, by another client while no manager
    // runs: iconified. A manager says so in WM_STATE and _NET_WM_STATE;
    // the unmaps of its reparenting, taking a window in or giving it back
    // on its way out, are no iconify.
    if (w->role != TopLevelRole::Popup && w->want_mapped && !w->want_iconic && !manager_running_ &&
        !managers_changing_hands() && w->parent == conn_->root())
        host_minimized(*w, out);
}

void X11Driver::host_minimized(Window& w, std::vector<InputEvent>& out) {
    if (w.host_iconic)
        return;
    w.host_iconic = true;
    out.push_back(event(InputKind::HostMinimize, w.hwnd));
}

void X11Driver::host_restored(Window& w, std::vector<InputEvent>& out) {
    if (!w.host_iconic && !w.want_iconic)
        return;
    w.host_iconic = false;
    w.want_iconic = false;
    // Still unmapped (WM_STATE changed with no manager running): the
    // core's restore maps it.
    w.want_mapped = w.viewable;
    out.push_back(event(InputKind::HostRestore, w.hwnd));
}

}  // namespace vwm
