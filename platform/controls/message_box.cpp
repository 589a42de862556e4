/*
 * Answers each call with MBID_ERROR and shows nothing, whatever the arguments.
 */
#include "controls/controls.h"

namespace vwm::controls {

USHORT message_box(WindowManager&, HWND, HWND, const char*, const char*, USHORT, USHORT) { return MBID_ERROR; }

}  // namespace vwm::controls
