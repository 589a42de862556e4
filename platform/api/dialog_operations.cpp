// Modal windows: the message box and dialogs built from templates.
#include "api/session.h"
#include "api/trace_line.h"
#include "controls/controls.h"

using vwm::Session;
using vwm::TraceLine;

// Needs a message queue as well as an open window manager; without either, or with a null text,
// the caller gets MBID_ERROR. A null caption is passed on unchecked.
extern "C" USHORT WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, USHORT windowId,
                                USHORT style) {
    Session& s = Session::get();
    USHORT result = MBID_ERROR;
    vwm::WindowManager* wm = s.hmq() ? s.wm() : nullptr;
    // should_fail stands first so that it is consulted on each call, including those refused for
    // their arguments.
    if (!s.should_fail("WinMessageBox") && wm && text) {
        result = vwm::controls::message_box(*wm, parent, owner, text, caption, windowId, style);
    }
    // Written after the box has returned, since the line carries the result; calls traced in the
    // meantime therefore come before it.
    TraceLine("WinMessageBox")
        .hex(parent)
        .hex(owner)
        .str(text)
        .str(caption)
        .dec(windowId)
        .hex(style)
        .result_dec(result);
    return result;
}

extern "C" USHORT WinDlgBox(HWND parent, HWND owner, PFNWP dlgProc, HMODULE module, USHORT dialogId,
                            void* createParams) {
    Session& s = Session::get();
    USHORT result = DID_ERROR;
    vwm::WindowManager* wm = s.hmq() ? s.wm() : nullptr;
    if (!s.should_fail("WinDlgBox") && wm) {
        result = vwm::controls::dialog_box(*wm, parent, owner, dlgProc, module, dialogId, createParams);
    }
    // createParams is a pointer, and just its low 32 bits are traced: 0x7f1200345678 is logged as
    // 0x00345678.
    TraceLine("WinDlgBox")
        .hex(parent)
        .hex(owner)
        .proc(dlgProc)
        .dec(module)
        .dec(dialogId)
        .hex(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(createParams)))
        .result_dec(result);
    return result;
}

// Unlike opening a dialog, this does not ask for a message queue, only for an open window manager.
extern "C" BOOL WinDismissDlg(HWND dialog, USHORT result) {
    Session& s = Session::get();
    BOOL ok = 0;
    vwm::WindowManager* wm = s.wm();
    if (!s.should_fail("WinDismissDlg") && wm)
        ok = vwm::controls::dismiss_dialog(*wm, dialog, result) ? 1 : 0;
    TraceLine("WinDismissDlg").hex(dialog).dec(result).result_dec(ok);
    return ok;
}

extern "C" MRESULT WinDefDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Session& s = Session::get();
    MRESULT result = 0;
    vwm::WindowManager* wm = s.wm();
    // A handle that find() does not know gives 0 and never reaches the dialog code.
    if (!s.should_fail("WinDefDlgProc") && wm && wm->find(hwnd)) {
        result = vwm::controls::default_dialog_proc(*wm, hwnd, msg, mp1, mp2);
    }
    TraceLine("WinDefDlgProc").hex(hwnd).msg(msg).hex(mp1).hex(mp2).result_hex(result);
    return result;
}
