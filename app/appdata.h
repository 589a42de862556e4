// The one record of application-wide data, shared by the main procedure and
// both callback procedures, which read and write its fields directly.
#pragma once

#include "vwm/wm.h"

struct ApplicationData {
    USHORT ID_RESOURCE;  // menu template and icon of the frame window
    USHORT IDM_FILE;
    USHORT IDM_NEW;
    USHORT IDM_OPEN;
    USHORT IDM_SAVE;
    USHORT IDM_SAVEAS;
    USHORT IDM_EXIT;
    USHORT IDM_HELP;
    USHORT IDM_HELPFORHELP;
    USHORT IDM_EXTENDEDHELP;
    USHORT IDM_KEYSHELP;
    USHORT IDM_HELPINDEX;
    USHORT IDM_ABOUT;
    USHORT IDD_ABOUT;   // About dialog template
    USHORT CallResult;  // registration result, then every result nothing acts on
    CHAR QuitFlag;      // 'Y' once the message loop has fetched WM_QUIT
    SHORT QueueSize;
    ULONG NullLong;    // null pointer or handle, zero message parameter
    USHORT ZeroShort;  // zero 16-bit argument
    ULONG ZeroLong;    // zero 32-bit argument
    SHORT SvCxScreen;
    SHORT SvCyScreen;
    HAB hab;
    HMQ hmq;
    HWND hwndClient;  // written by the window manager through WinCreateStdWindow
    HWND hwndFrame;
    HWND HwndDesktop;
    HWND HwndTop;
    PFNWP pfnMainWndProc;
    PFNWP pfnAboutDlgProc;
    QMSG qmsg;  // the message last fetched by the message loop
    CHAR szClientClass[13];
    ULONG flClassStyle;
    ULONG flFrameFlags;
    CHAR szTitle[22];  // the two trailing spaces belong to the title
    LONG lFillColor;
    USHORT fsSwp;
    CHAR szExitCaption[12];
    CHAR szExitText[31];
    USHORT flMsgBoxStyle;
    USHORT usMsgBoxResult;
    USHORT ReturnCode;  // last value after the teardown is the exit status
};

extern ApplicationData AppData;

// Brings AppData to its initial values; the main procedure's first step.
void InitApplicationData();
