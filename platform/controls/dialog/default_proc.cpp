// WinDefDlgProc: what a dialog does with the messages its procedure leaves
// to the window manager. The keyboard moves among the controls and chooses
// them; closing the dialog asks the procedure to cancel; a command dismisses
// the dialog with the command's id. Everything else is the frame's.
#include <algorithm>

#include "controls/button/push_button.h"
#include "controls/controls.h"
#include "controls/dialog/navigation.h"
#include "controls/frame/window.h"

namespace vwm::controls {
namespace {

bool is_virtual_key(USHORT flags, USHORT vk, USHORT which) {
    return (flags & KC_VIRTUALKEY) && vk == which;
}

void post_cancel(WindowManager& wm, HWND dialog) {
    wm.post(dialog, WM_COMMAND, MPFROM2SHORT(DID_CANCEL, 0), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
}

void move_focus(WindowManager& wm, HWND dialog, bool backward) {
    if (const HWND next = next_tab_stop(wm, dialog, wm.activation().focus(), backward))
        wm.activation().set_focus(next);
}

// A mnemonic chooses a push button, and gives any other control the focus;
// a text's mnemonic stands for the tab stop that follows it.
bool choose_mnemonic(WindowManager& wm, HWND dialog, std::uint8_t letter) {
    const HWND control = control_for_mnemonic(wm, dialog, letter);
    if (!control)
        return false;
    const Window* w = wm.find(control);
    if (w && is_push_button(*w)) {
        focus_button(wm, control);
        press_button(wm, control);
        return true;
    }
    if (w && (w->style & WS_TABSTOP) && wm.tree().accepts_input(control)) {
        wm.activation().set_focus(control);
        return true;
    }
    const std::vector<HWND> controls = dialog_controls(wm, dialog);
    for (auto it = std::find(controls.begin(), controls.end(), control); it != controls.end(); ++it) {
        const Window* next = wm.find(*it);
        if (next && (next->style & WS_TABSTOP) && wm.tree().is_showing(*it) && wm.tree().accepts_input(*it)) {
            wm.activation().set_focus(*it);
            return true;
        }
    }
    return true;
}

// True if the key was the dialog's.
bool dialog_key(WindowManager& wm, HWND dialog, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    const USHORT ch = SHORT1FROMMP(mp2);
    const USHORT vk = SHORT2FROMMP(mp2);
    if (flags & KC_KEYUP)
        return false;
    const bool plain = !(flags & (KC_ALT | KC_CTRL));
    if (plain && is_virtual_key(flags, vk, VK_BACKTAB)) {
        move_focus(wm, dialog, true);
        return true;
    }
    if (plain && is_virtual_key(flags, vk, VK_TAB)) {
        move_focus(wm, dialog, (flags & KC_SHIFT) != 0);
        return true;
    }
    if (plain && (is_virtual_key(flags, vk, VK_NEWLINE) || is_virtual_key(flags, vk, VK_ENTER))) {
        HWND button = default_push_button(wm, dialog);
        if (!button && wm.activation().focus()) {
            const Window* focused = wm.find(wm.activation().focus());
            if (focused && is_push_button(*focused) && wm.tree().is_ancestor(dialog, wm.activation().focus()))
                button = wm.activation().focus();
        }
        if (button)
            press_button(wm, button);
        return true;
    }
    if (plain && is_virtual_key(flags, vk, VK_ESC)) {
        post_cancel(wm, dialog);
        return true;
    }
    if ((flags & KC_CHAR) && !(flags & KC_CTRL) && ch > ' ' && ch <= 0xFF) {
        return choose_mnemonic(wm, dialog, static_cast<std::uint8_t>(ch));
    }
    return false;
}

}  // namespace

MRESULT default_dialog_proc(WindowManager& wm, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (!wm.find(hwnd))
        return 0;
    switch (msg) {
        case WM_INITDLG:
            return 0;  // the dialog box gives the focus to the first tab stop
        case WM_CHAR:
            if (dialog_key(wm, hwnd, mp1, mp2))
                return 1;
            return frame_window_proc(hwnd, msg, mp1, mp2);
        case WM_CLOSE:
            post_cancel(wm, hwnd);
            return 0;
        case WM_COMMAND:
            dismiss_dialog(wm, hwnd, SHORT1FROMMP(mp1));
            return 0;
        default:
            return frame_window_proc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace vwm::controls
