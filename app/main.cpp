#include "main.h"

#include <cstdint>

#include "appdata.h"
#include "mainwnd.h"

namespace {

// The sizing arithmetic runs on 64-bit intermediates; each result keeps only
// its low 16 bits, as a signed 16-bit value.
SHORT Low16(std::int64_t value) {
    return static_cast<SHORT>(value);
}

}  // namespace

USHORT VantrelMain() {
    InitApplicationData();

    AppData.hab = WinInitialize(AppData.ZeroShort);
    AppData.hmq = WinCreateMsgQueue(AppData.hab, AppData.QueueSize);

    AppData.pfnMainWndProc = MainWndProc;
    AppData.flClassStyle = CS_SIZEREDRAW + CS_CLIPCHILDREN;
    AppData.CallResult = static_cast<USHORT>(WinRegisterClass(
        AppData.hab, AppData.szClientClass, AppData.pfnMainWndProc, AppData.flClassStyle, 0));

    // Without the class the frame is still created, but bare.
    if (AppData.CallResult == 1) {
        AppData.flFrameFlags = FCF_TITLEBAR + FCF_SYSMENU + FCF_SIZEBORDER + FCF_MINMAX + FCF_SHELLPOSITION +
                               FCF_TASKLIST + FCF_MENU + FCF_ICON;
    }
    AppData.hwndFrame = WinCreateStdWindow(AppData.HwndDesktop, AppData.ZeroLong, &AppData.flFrameFlags,
                                           AppData.szClientClass, AppData.szTitle, AppData.ZeroLong,
                                           AppData.ZeroShort, AppData.ID_RESOURCE, &AppData.hwndClient);

    // Screen and frame sizes belong to this run only, not to ApplicationData.
    const LONG cxScreen = WinQuerySysValue(AppData.HwndDesktop, AppData.SvCxScreen);
    const LONG cyScreen = WinQuerySysValue(AppData.HwndDesktop, AppData.SvCyScreen);

    // 60 % by 50 % of the screen, centred. The factors carry one decimal
    // place; the centring uses the already truncated frame size.
    const SHORT cyFrame = Low16(std::int64_t{cyScreen} * 5 / 10);
    const SHORT cxFrame = Low16(std::int64_t{cxScreen} * 6 / 10);
    const SHORT xFrame = Low16((std::int64_t{cxScreen} - std::int64_t{cxFrame}) / 2);
    const SHORT yFrame = Low16((std::int64_t{cyScreen} - std::int64_t{cyFrame}) / 2);

    AppData.fsSwp = SWP_SIZE + SWP_MOVE + SWP_ZORDER + SWP_SHOW + SWP_ACTIVATE;
    AppData.CallResult = static_cast<USHORT>(
        WinSetWindowPos(AppData.hwndFrame, AppData.HwndTop, xFrame, yFrame, cxFrame, cyFrame, AppData.fsSwp));

    // The loop ends on the fetched message alone, not on WinGetMsg's result.
    if (AppData.hwndFrame != 0) {
        while (AppData.QuitFlag != 'Y') {
            AppData.CallResult = static_cast<USHORT>(WinGetMsg(AppData.hab, &AppData.qmsg, AppData.ZeroLong,
                                                               AppData.ZeroShort, AppData.ZeroShort));
            if (AppData.qmsg.msg == WM_QUIT) {
                AppData.QuitFlag = 'Y';
            } else {
                AppData.CallResult = static_cast<USHORT>(WinDispatchMsg(AppData.hab, &AppData.qmsg));
            }
        }
    }

    AppData.ReturnCode = static_cast<USHORT>(WinDestroyWindow(AppData.hwndFrame));
    AppData.ReturnCode = static_cast<USHORT>(WinDestroyMsgQueue(AppData.hmq));
    AppData.ReturnCode = static_cast<USHORT>(WinTerminate(AppData.hab));

    return AppData.ReturnCode;
}
