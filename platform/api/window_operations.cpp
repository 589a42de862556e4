// Classes, standard windows, placement and system values.
#include <cstring>

#include "api/session.h"
#include "api/trace_line.h"
#include "controls/controls.h"

using vwm::Session;
using vwm::TraceLine;

namespace {

constexpr std::size_t kMaxClassName = 255;

// The scan stops after 256 bytes, so a longer name is not read to its end. A length of 255 passes;
// 256 stands for that length or more and is refused, as are null and the empty name.
bool valid_class_name(const char* name) {
    if (!name)
        return false;
    const std::size_t len = strnlen(name, kMaxClassName + 1);
    return len > 0 && len <= kMaxClassName;
}

// The window manager, if the anchor block and the queue are open.
vwm::WindowManager* wm_with_queue(Session& s) {
    // Null covers both a missing queue and a missing window manager, so callers need one test
    // only.
    return s.hmq() ? s.wm() : nullptr;
}

}  // namespace

extern "C" BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG classStyle,
                                 USHORT windowDataBytes) {
    Session& s = Session::get();
    BOOL result = 0;
    vwm::WindowManager* wm = s.wm();
    // should_fail stands first so that the call is counted even when its arguments are bad. Behind
    // another operand it would be skipped on such calls, and the numbers in rules like WinGetMsg@3
    // would shift.
    if (!s.should_fail("WinRegisterClass") && wm && hab && hab == s.hab() && valid_class_name(className) &&
        proc) {
        // A free name, or one whose class is marked as the application's, goes on to add; any
        // other leaves the result 0.
        const vwm::WindowClass* existing = wm->classes().find(className);
        // The built-in classes are the window manager's own.
        if (!existing || existing->application) {
            wm->classes().add(vwm::WindowClass{className, proc, classStyle, windowDataBytes, true});
            result = 1;
        }
    }
    TraceLine("WinRegisterClass")
        .hex(hab)
        .str(className)
        .proc(proc)
        .hex(classStyle)
        .dec(windowDataBytes)
        .result_dec(result);
    return result;
}

extern "C" HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* frameFlags, PCSZ clientClass,
                                   PCSZ title, ULONG clientStyle, HMODULE module, USHORT resourceId,
                                   HWND* client) {
    Session& s = Session::get();
    HWND result = 0;
    vwm::WindowManager* wm = wm_with_queue(s);
    // Cleared before any check, so a call that is refused leaves 0 there and not the caller's old
    // value.
    if (client)
        *client = 0;
    // frameFlags is dereferenced below and must not be null. A null clientClass is allowed and is
    // passed on as an empty string, while an empty string from the caller fails valid_class_name.
    const bool checked = frameFlags && (!clientClass || valid_class_name(clientClass));
    if (!s.should_fail("WinCreateStdWindow") && wm && checked) {
        result = vwm::controls::create_std_window(*wm, parent, frameStyle, *frameFlags,
                                                  clientClass ? clientClass : "", title ? title : "",
                                                  clientStyle, module, resourceId, client);
    }
    TraceLine line("WinCreateStdWindow");
    line.hex(parent).hex(frameStyle);
    // The flags are read through the pointer a second time here, so a null one, which was refused
    // above, needs its own branch.
    if (frameFlags) {
        line.hex(*frameFlags);
    } else {
        line.arg("NULL");
    }
    line.str(clientClass)
        .str(title)
        .hex(clientStyle)
        .dec(module)
        .dec(resourceId)
        .place(client)
        .result_hex(result);
    return result;
}

extern "C" LONG WinQuerySysValue(HWND desktop, SHORT index) {
    Session& s = Session::get();
    LONG result = 0;
    vwm::WindowManager* wm = s.wm();
    // This needs the window manager but no queue. An unknown index gives 0, the same answer as a
    // refused call.
    if (!s.should_fail("WinQuerySysValue") && wm && desktop == HWND_DESKTOP) {
        if (index == SV_CXSCREEN)
            result = wm->screen_size().cx;
        if (index == SV_CYSCREEN)
            result = wm->screen_size().cy;
    }
    TraceLine("WinQuerySysValue").hex(desktop).dec(index).result_dec(result);
    return result;
}

extern "C" BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy,
                                USHORT flags) {
    Session& s = Session::get();
    BOOL result = 0;
    vwm::WindowManager* wm = s.wm();
    // The desktop handle is ruled out before the lookup, so it cannot be moved or resized here,
    // and a handle that find does not know gives 0.
    if (!s.should_fail("WinSetWindowPos") && wm && hwnd != HWND_DESKTOP && wm->find(hwnd)) {
        result =
            vwm::controls::set_window_pos(*wm, hwnd, insertBehind, vwm::Rect{x, y, cx, cy}, flags) ? 1 : 0;
    }
    TraceLine("WinSetWindowPos")
        .hex(hwnd)
        .hex(insertBehind)
        .dec(x)
        .dec(y)
        .dec(cx)
        .dec(cy)
        .hex(flags)
        .result_dec(result);
    return result;
}

extern "C" BOOL WinDestroyWindow(HWND hwnd) {
    Session& s = Session::get();
    BOOL result = 0;
    vwm::WindowManager* wm = s.wm();
    // As in WinSetWindowPos, the desktop and unknown handles are turned away before the window
    // manager acts on them.
    if (!s.should_fail("WinDestroyWindow") && wm && hwnd != HWND_DESKTOP && wm->find(hwnd)) {
        result = wm->destroy_window(hwnd) ? 1 : 0;
    }
    // Traced after destroy_window has returned, so lines written during the destruction come
    // before this one.
    TraceLine("WinDestroyWindow").hex(hwnd).result_dec(result);
    return result;
}
