// The main procedure: start-up, the main window, the message loop and the
// teardown. Returns the process exit status.
#pragma once

#include "vwm/wm.h"

USHORT VantrelMain();
