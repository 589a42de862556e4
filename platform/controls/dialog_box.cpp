/*
 * Answers dialog_box with DID_ERROR, passes a dismissal to end_modal and returns its answer, and
 * leaves default messages to the general window procedure.
 */
#include "controls/controls.h"

namespace vwm::controls {

USHORT dialog_box(WindowManager&, HWND, HWND, PFNWP, HMODULE, USHORT, void*) { return DID_ERROR; }
bool dismiss_dialog(WindowManager& wm, HWND dialog, USHORT result) { return wm.end_modal(dialog, result); }
MRESULT default_dialog_proc(WindowManager& wm, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return wm.default_window_proc(hwnd, msg, mp1, mp2);
}

}  // namespace vwm::controls
