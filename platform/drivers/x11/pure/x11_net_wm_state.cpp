/*
 * Translates between a window's state flags and the atom list of _NET_WM_STATE. Both directions
 * take the same atom table, so a written list reads back to the same flags as long as the atoms
 * are distinct and not zero.
 */
#include "drivers/x11/pure/x11_net_wm_state.h"

#include <algorithm>

namespace vwm {

std::vector<xcb_atom_t> net_wm_state_atoms(const NetWmState& state, const NetWmStateAtoms& atoms) {
    std::vector<xcb_atom_t> out;
    if (state.modal)
        out.push_back(atoms.modal);
    if (state.skip_taskbar)
        out.push_back(atoms.skip_taskbar);
    if (state.maximized) {
        out.push_back(atoms.maximized_vert);
        out.push_back(atoms.maximized_horz);
    }
    if (state.hidden)
        out.push_back(atoms.hidden);
    return out;
}

NetWmState read_net_wm_state(std::span<const xcb_atom_t> list, const NetWmStateAtoms& atoms) {
    const auto has = [&](xcb_atom_t a) {
        // A table entry left at 0 has no atom, so a zero in the list must not match it.
        return a != 0 && std::find(list.begin(), list.end(), a) != list.end();
    };
    NetWmState s;
    s.modal = has(atoms.modal);
    s.skip_taskbar = has(atoms.skip_taskbar);
    s.maximized = has(atoms.maximized_vert) && has(atoms.maximized_horz);
    s.hidden = has(atoms.hidden);
    return s;
}

}  // namespace vwm
