#include "mainwnd.h"

#include <cstdint>

#include "aboutdlg.h"
#include "appdata.h"

namespace {

// Fills the part of the client area that needs painting with the background
// colour. The presentation space and the rectangle belong to the calling
// MainWndProc, so a nested paint never disturbs one in progress.
void PaintClient(HWND hwnd, HPS& hpsPaint, RECTL& rclPaint) {
    rclPaint = RECTL{0, 0, 0, 0};
    hpsPaint = WinBeginPaint(hwnd, AppData.NullLong, &rclPaint);
    AppData.CallResult = static_cast<USHORT>(WinFillRect(hpsPaint, &rclPaint, AppData.lFillColor));
    AppData.CallResult = static_cast<USHORT>(WinEndPaint(hpsPaint));
}

// Asks before ending the application and ends it only on Yes. The answer is
// tested right after the call that gave it, so a confirmation nested in the
// message box's own loop cannot change it.
void ConfirmExit() {
    AppData.flMsgBoxStyle = MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON1 + MB_APPLMODAL + MB_MOVEABLE;
    AppData.usMsgBoxResult = WinMessageBox(AppData.HwndDesktop, AppData.hwndClient, AppData.szExitText,
                                           AppData.szExitCaption, AppData.ZeroShort, AppData.flMsgBoxStyle);
    if (AppData.usMsgBoxResult == MBID_YES) {
        AppData.CallResult =
            static_cast<USHORT>(WinPostMsg(AppData.hwndFrame, WM_QUIT, AppData.NullLong, AppData.NullLong));
    }
}

}  // namespace

extern "C" MRESULT MainWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    MRESULT mrResult = 0;
    HPS hpsPaint = 0;
    RECTL rclPaint{0, 0, 0, 0};

    if (msg == WM_COMMAND) {
        // The whole of mp1 is the command: an id with a non-zero high word
        // is no command of ours, and no command goes to the default procedure.
        if (mp1 == static_cast<MPARAM>(AppData.IDM_ABOUT)) {
            AppData.pfnAboutDlgProc = AboutDlgProc;
            AppData.CallResult = WinDlgBox(
                AppData.HwndDesktop, hwnd, AppData.pfnAboutDlgProc, AppData.ZeroShort, AppData.IDD_ABOUT,
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(AppData.NullLong)));
        } else if (mp1 == static_cast<MPARAM>(AppData.IDM_EXIT)) {
            ConfirmExit();
        }
    } else if (msg == WM_CLOSE) {
        ConfirmExit();
    } else if (msg == WM_PAINT) {
        PaintClient(hwnd, hpsPaint, rclPaint);
    } else {
        mrResult = WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    return mrResult;
}
