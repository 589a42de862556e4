// The system menu: the window commands of a frame, built in code.
#pragma once

#include <memory>

#include "controls/frame/window.h"
#include "controls/menu/model.h"

namespace vwm::controls {

// The button's single item, whose pull-down holds Restore, Move, Size,
// Minimize, Maximize, a separator and Close. Each command item carries
// MIS_SYSCOMMAND and its SC_* value as id.
std::shared_ptr<MenuModel> build_system_menu();

// Disables the commands that do not apply to a frame in `state` and enables
// the others (Restore only when minimised or maximised, Maximize only when
// not maximised, Minimize only when not minimised, Move and Size only when
// normal).
void update_system_menu(MenuModel& commands, FrameState state);

}  // namespace vwm::controls
