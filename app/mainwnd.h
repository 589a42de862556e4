// Window procedure of the client window class "MainWndClass".
#pragma once

#include "vwm/wm.h"

extern "C" MRESULT MainWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
