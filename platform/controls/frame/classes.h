// Registers the window classes a frame is built from besides WC_FRAME and
// WC_TITLEBAR: its minimise/maximise buttons and its desktop icon.
#pragma once

#include "core/window_manager.h"

namespace vwm::controls {

void register_frame_classes(WindowManager& wm);

}  // namespace vwm::controls
