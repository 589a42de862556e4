// What the server and other clients say of a top-level besides its place:
// mapped and unmapped (the host's iconify and restore where no manager runs),
// WM_STATE (a pager's, with no manager running, or the manager's) and
// _NET_WM_STATE (a manager's or a pager's maximise, restore, iconify). Each
// is followed as the platform's own minimise, restore or maximise.
#include <cstdlib>

#include "drivers/x11/pure/x11_net_wm_state.h"
#include "drivers/x11/pure/x11_properties.h"
#include "drivers/x11/x11_connection.h"
#include "drivers/x11/x11_puts_in_flight.h"
#include "drivers/x11/x11_top_level.h"

namespace vwm {
namespace {

// A state change we asked the manager for is carried out within this
// time, or it was refused; until then its property notices are steps.
constexpr auto kAskLifetime = std::chrono::seconds(2);
constexpr std::uint32_t kMaxStateAtoms = 64;

}  // namespace

std::optional<xcb_timestamp_t> X11TopLevel::on_map(std::vector<InputEvent>& out) {
    viewable_ = true;
    // Mapped while iconic, with no manager: another client restored it
    // (the core's own restore clears both marks before it maps). A
    // manager's restore is its WM_STATE; its maps are its own business,
    // and so are those of one on its way out.
    if (!display_.manager_running() && !display_.managers_changing_hands())
        host_restored(out);
    if (!focus_when_mapped_)
        return std::nullopt;
    focus_when_mapped_ = false;
    return focus_time_;
}

void X11TopLevel::on_unmap(std::vector<InputEvent>& out) {
    viewable_ = false;
    // Unmapped though we show it, by another client while no manager
    // runs: iconified. A manager says so in WM_STATE and _NET_WM_STATE;
    // the unmaps of its reparenting, taking a window in or giving it back
    // on its way out, are no iconify.
    if (!is_popup() && want_mapped_ && !want_iconic_ && !display_.manager_running() &&
        !display_.managers_changing_hands() && !reparented())
        host_minimized(out);
}

void X11TopLevel::on_wm_state(std::vector<InputEvent>& out) {
    const X11Atoms& a = display_.connection().atoms();
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c(), xcb_get_property(c(), 0, id_, a.WM_STATE, a.WM_STATE, 0, 2), nullptr);
    WmState state = WmState::Withdrawn;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        state = static_cast<WmState>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    if (state == WmState::Iconic && want_mapped_ && !want_iconic_) {
        host_minimized(out);
    } else if (state == WmState::Normal) {
        host_restored(out);
    }
}

void X11TopLevel::on_net_wm_state(std::uint32_t sequence, std::vector<InputEvent>& out) {
    // The notice of our own write says nothing new: one notice a write,
    // sent as the server carried it out.
    while (!own_net_state_writes_.empty() && X11PutsInFlight::later(sequence, own_net_state_writes_.front()))
        own_net_state_writes_.pop_front();
    if (!own_net_state_writes_.empty() && own_net_state_writes_.front() == sequence) {
        own_net_state_writes_.pop_front();
        return;
    }
    net_state_written_.reset();  // someone else's now
    const X11Atoms& a = display_.connection().atoms();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c(), xcb_get_property(c(), 0, id_, a._NET_WM_STATE, XCB_ATOM_ATOM, 0, kMaxStateAtoms), nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply != nullptr && reply->format == 32) {
        const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(v, v + std::max(0, xcb_get_property_value_length(reply)) / 4);
    }
    std::free(reply);
    const NetWmState s = read_net_wm_state(atoms, net_wm_state_atoms_of(a));
    if (role_ == TopLevelRole::Frame) {
        if (net_state_asked_ && (s.maximized == maximized_ ||
                                 std::chrono::steady_clock::now() - *net_state_asked_ > kAskLifetime))
            net_state_asked_.reset();
        if (!net_state_asked_ && s.maximized != maximized_) {
            maximized_ = s.maximized;
            out.push_back(display_.host_event(
                s.maximized ? InputKind::HostMaximize : InputKind::HostUnmaximize, hwnd_));
        }
    }
    if (s.hidden && want_mapped_ && !want_iconic_) {
        host_minimized(out);
    } else if (!s.hidden && !display_.manager_running() && !display_.managers_changing_hands() &&
               (host_iconic_ || want_iconic_)) {
        // Without a manager nobody else takes it back from its icon.
        host_restored(out);
    }
}

void X11TopLevel::host_minimized(std::vector<InputEvent>& out) {
    if (host_iconic_)
        return;
    host_iconic_ = true;
    out.push_back(display_.host_event(InputKind::HostMinimize, hwnd_));
}

void X11TopLevel::host_restored(std::vector<InputEvent>& out) {
    if (!host_iconic_ && !want_iconic_)
        return;
    host_iconic_ = false;
    want_iconic_ = false;
    // Still unmapped (WM_STATE changed with no manager running): the
    // core's restore maps it.
    want_mapped_ = viewable_;
    out.push_back(display_.host_event(InputKind::HostRestore, hwnd_));
}

}  // namespace vwm
