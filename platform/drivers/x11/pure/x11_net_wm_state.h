// _NET_WM_STATE as a list of atoms, both ways: what we write for a window
// the core describes, and what a manager's or pager's list says of it.
#pragma once

#include <xcb/xproto.h>

#include <cstdint>
#include <span>
#include <vector>

namespace vwm {

struct NetWmStateAtoms {
    xcb_atom_t modal = 0;
    xcb_atom_t skip_taskbar = 0;
    xcb_atom_t maximized_vert = 0;
    xcb_atom_t maximized_horz = 0;
    xcb_atom_t hidden = 0;
};

struct NetWmState {
    bool modal = false;
    bool skip_taskbar = false;
    bool maximized = false;  // both directions: half a maximise is not the platform's
    bool hidden = false;
    friend bool operator==(const NetWmState&, const NetWmState&) = default;
};

std::vector<xcb_atom_t> net_wm_state_atoms(const NetWmState& state, const NetWmStateAtoms& atoms);
// Atoms we do not know are someone else's business and ignored.
NetWmState read_net_wm_state(std::span<const xcb_atom_t> list, const NetWmStateAtoms& atoms);

}  // namespace vwm
