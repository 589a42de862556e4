#include "aboutdlg.h"

#include "appdata.h"

namespace {

// The id of the OK push button in the About dialog template.
constexpr MPARAM kOkButton = DID_OK;

}  // namespace

extern "C" MRESULT AboutDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    MRESULT mrResult = 0;

    if (msg == WM_COMMAND) {
        // Only OK closes the box; Cancel and every other command leave it
        // open, and no command goes to the default procedure.
        if (mp1 == kOkButton) {
            AppData.ReturnCode = static_cast<USHORT>(WinDismissDlg(hwnd, AppData.ZeroShort));
        }
    } else if (msg == WM_CLOSE) {
        AppData.ReturnCode = static_cast<USHORT>(WinDismissDlg(hwnd, AppData.ZeroShort));
    } else {
        mrResult = WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
    return mrResult;
}
