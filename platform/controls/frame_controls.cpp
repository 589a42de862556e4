#include "controls/frame_window.h"

namespace vwm::controls {

void add_frame_controls(WindowManager& /*wm*/, HWND /*frame*/, ULONG /*frame_flags*/, HMODULE /*module*/,
                        USHORT /*resource_id*/) {}

}  // namespace vwm::controls
