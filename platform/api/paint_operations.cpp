// Painting: a presentation space for what needs painting, and fills in it.
#include "api/session.h"
#include "api/trace_line.h"

using vwm::Session;
using vwm::TraceLine;

extern "C" HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update) {
    Session& s = Session::get();
    HPS result = 0;
    vwm::WindowManager* wm = s.wm();
    // Only a presentation space the window manager supplies is offered.
    if (!s.should_fail("WinBeginPaint") && wm && hps == 0 && hwnd != HWND_DESKTOP && wm->find(hwnd)) {
        // update is passed on unchecked, null included.
        result = wm->painting().begin_paint(hwnd, update);
    }
    // The rectangle is traced after begin_paint, so the line shows what it holds once the call is
    // done.
    TraceLine("WinBeginPaint").hex(hwnd).hex(hps).rect(update).result_hex(result);
    return result;
}

extern "C" BOOL WinFillRect(HPS hps, const RECTL* rect, LONG color) {
    Session& s = Session::get();
    BOOL result = 0;
    vwm::WindowManager* wm = s.wm();
    // Only the rectangle is checked here, because it is dereferenced; whether hps is valid is left
    // to fill_rect, whose false becomes 0.
    if (!s.should_fail("WinFillRect") && wm && rect)
        result = wm->painting().fill_rect(hps, *rect, color) ? 1 : 0;
    TraceLine("WinFillRect").hex(hps).rect(rect).dec(color).result_dec(result);
    return result;
}

extern "C" BOOL WinEndPaint(HPS hps) {
    Session& s = Session::get();
    BOOL result = 0;
    vwm::WindowManager* wm = s.wm();
    // A planned failure skips end_paint, so the presentation space is not ended by that call, and
    // the caller gets 0.
    if (!s.should_fail("WinEndPaint") && wm)
        result = wm->painting().end_paint(hps) ? 1 : 0;
    TraceLine("WinEndPaint").hex(hps).result_dec(result);
    return result;
}
