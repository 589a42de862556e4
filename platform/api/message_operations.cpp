// The message loop's operations and the default window procedure.
#include "api/session.h"
#include "api/trace_line.h"

using vwm::Session;
using vwm::TraceLine;

extern "C" BOOL WinGetMsg(HAB hab, QMSG* qmsg, HWND filter, USHORT first, USHORT last) {
    Session& s = Session::get();
    BOOL result = 0;
    vwm::WindowManager* wm = s.wm();
    // Filters other than "everything" are not offered: a filtered wait could
    // leave the loop waiting for a message that never comes.
    if (wm && hab && hab == s.hab() && s.hmq() && qmsg && filter == 0 && first == 0 && last == 0) {
        // The message is fetched before a planned failure is applied, so on failure qmsg has been
        // handed to get_message and the message counted, yet the caller sees 0.
        result = wm->get_message(*qmsg) ? 1 : 0;
        s.note_message();
        if (s.should_fail("WinGetMsg"))
            result = 0;
    } else {
        // Asked although the call is refused anyway, so that each call consults the failure plan
        // exactly once.
        s.should_fail("WinGetMsg");
    }
    TraceLine("WinGetMsg").hex(hab).qmsg(qmsg).hex(filter).dec(first).dec(last).result_dec(result);
    return result;
}

extern "C" MRESULT WinDispatchMsg(HAB hab, const QMSG* qmsg) {
    Session& s = Session::get();
    MRESULT result = 0;
    vwm::WindowManager* wm = s.wm();
    // A planned failure skips the dispatch altogether: the window procedure is not run for this
    // message and the caller gets 0.
    if (!s.should_fail("WinDispatchMsg") && wm && hab && hab == s.hab() && qmsg)
        result = wm->dispatch(*qmsg);
    // Traced after the dispatch, so operations called by the window procedure appear above this
    // line.
    TraceLine("WinDispatchMsg").hex(hab).qmsg(qmsg).result_hex(result);
    return result;
}

extern "C" BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Session& s = Session::get();
    BOOL result = 0;
    vwm::WindowManager* wm = s.wm();
    // Messages to the desktop are refused here; for other handles post() decides, and its false
    // becomes 0.
    if (!s.should_fail("WinPostMsg") && wm && hwnd != HWND_DESKTOP)
        result = wm->post(hwnd, msg, mp1, mp2) ? 1 : 0;
    TraceLine("WinPostMsg").hex(hwnd).msg(msg).hex(mp1).hex(mp2).result_dec(result);
    return result;
}

extern "C" MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Session& s = Session::get();
    MRESULT result = 0;
    vwm::WindowManager* wm = s.wm();
    // Only a window that find() knows gets the default handling; any other handle gives 0.
    if (!s.should_fail("WinDefWindowProc") && wm && wm->find(hwnd)) {
        result = wm->default_window_proc(hwnd, msg, mp1, mp2);
    }
    TraceLine("WinDefWindowProc").hex(hwnd).msg(msg).hex(mp1).hex(mp2).result_hex(result);
    return result;
}
