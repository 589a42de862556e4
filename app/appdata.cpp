/*
 * Defines AppData and sets the values a run starts from; handles, procedure pointers and style
 * flags begin empty and are filled in as VantrelMain and MainWndProc reach them.
 */
#include "appdata.h"

#include "resource_ids.h"

ApplicationData AppData;

// Replaces the whole record, so a second run in the same process gets QuitFlag 'N' again; a
// leftover 'Y' would skip its message loop. The initialisers must follow the field order of
// ApplicationData. Each text fills its array exactly: "MainWndClass" is 12 characters plus the
// terminator in CHAR[13].
void InitApplicationData() {
    // Fields that have no initial value of their own are written before they
    // are first read; they start at zero so every run begins alike.
    AppData = ApplicationData{
        .ID_RESOURCE = kIdResource,
        .IDM_FILE = kIdmFile,
        .IDM_NEW = kIdmNew,
        .IDM_OPEN = kIdmOpen,
        .IDM_SAVE = kIdmSave,
        .IDM_SAVEAS = kIdmSaveAs,
        .IDM_EXIT = kIdmExit,
        .IDM_HELP = kIdmHelp,
        .IDM_HELPFORHELP = kIdmHelpForHelp,
        .IDM_EXTENDEDHELP = kIdmExtendedHelp,
        .IDM_KEYSHELP = kIdmKeysHelp,
        .IDM_HELPINDEX = kIdmHelpIndex,
        .IDM_ABOUT = kIdmAbout,
        .IDD_ABOUT = kIddAbout,
        .CallResult = 0,
        .QuitFlag = 'N',
        .QueueSize = 0,
        .NullLong = 0,
        .ZeroShort = 0,
        .ZeroLong = 0,
        .SvCxScreen = SV_CXSCREEN,
        .SvCyScreen = SV_CYSCREEN,
        .hab = 0,
        .hmq = 0,
        .hwndClient = 0,
        .hwndFrame = 0,
        .HwndDesktop = HWND_DESKTOP,
        .HwndTop = HWND_TOP,
        .pfnMainWndProc = nullptr,
        .pfnAboutDlgProc = nullptr,
        .qmsg = QMSG{},
        .szClientClass = "MainWndClass",
        .flClassStyle = 0,
        .flFrameFlags = 0,
        .szTitle = "VANTREL Version 1.0  ",
        .lFillColor = CLR_BACKGROUND,
        .fsSwp = 0,
        .szExitCaption = "Exit Dialog",
        .szExitText = "Are you sure you want to exit?",
        .flMsgBoxStyle = 0,
        .usMsgBoxResult = 0,
        .ReturnCode = 0,
    };
}
