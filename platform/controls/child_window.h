// The creation parameters every control that its parent also owns starts
// from: a frame's title bar, buttons, menus and client, a message box's
// buttons. The caller adds what else the control needs (rectangle, text,
// state) and creates it.
#pragma once

#include <string_view>

#include "core/window_manager.h"

namespace vwm::controls {

CreateWindowParams owned_child_params(HWND parent, std::string_view class_name, ULONG style, USHORT id);

}  // namespace vwm::controls
