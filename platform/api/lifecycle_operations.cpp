// Opening and closing the window manager: anchor block and message queue.
#include "api/session.h"
#include "api/trace_line.h"

using vwm::Session;
using vwm::TraceLine;

extern "C" HAB WinInitialize(USHORT options) {
    Session& s = Session::get();
    HAB result = 0;
    // Tested left to right, so the display is opened only once the cheap checks have passed. A
    // second call while an anchor block exists gives 0 and opens nothing.
    if (!s.should_fail("WinInitialize") && s.hab() == 0 && options == 0 && s.open())
        result = s.new_hab();
    TraceLine("WinInitialize").dec(options).result_hex(result);
    return result;
}

extern "C" HMQ WinCreateMsgQueue(HAB hab, SHORT queueSize) {
    Session& s = Session::get();
    HMQ result = 0;
    // One queue at a time, tied to the current anchor block. The size is only checked for being
    // negative and otherwise unused.
    if (!s.should_fail("WinCreateMsgQueue") && hab && hab == s.hab() && s.hmq() == 0 && queueSize >= 0) {
        result = s.new_hmq();
    }
    TraceLine("WinCreateMsgQueue").hex(hab).dec(queueSize).result_hex(result);
    return result;
}

extern "C" BOOL WinDestroyMsgQueue(HMQ hmq) {
    Session& s = Session::get();
    BOOL result = 0;
    // The window manager itself stays open, so a new queue can be created afterwards.
    if (!s.should_fail("WinDestroyMsgQueue") && hmq && hmq == s.hmq() && !s.busy()) {
        s.destroy_windows();  // the queue's windows go with it
        s.clear_hmq();
        result = 1;
    }
    TraceLine("WinDestroyMsgQueue").hex(hmq).result_dec(result);
    return result;
}

extern "C" BOOL WinTerminate(HAB hab) {
    Session& s = Session::get();
    BOOL result = 0;
    // close() runs before the handles are cleared, so an operation called while windows are being
    // destroyed still finds them valid.
    if (hab && hab == s.hab() && !s.busy()) {
        // Even a failing call releases what it names.
        s.close();
        s.clear_hmq();
        s.clear_hab();
        result = s.should_fail("WinTerminate") ? 0 : 1;
    } else {
        // The answer is dropped, as result is already 0; asking here means should_fail is
        // consulted once whichever branch runs.
        s.should_fail("WinTerminate");
    }
    TraceLine("WinTerminate").hex(hab).result_dec(result);
    vwm::Tracer::instance().flush();
    return result;
}
