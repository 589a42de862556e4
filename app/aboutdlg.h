// Dialog procedure of the modal About dialog.
#pragma once

#include "vwm/wm.h"

extern "C" MRESULT AboutDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
