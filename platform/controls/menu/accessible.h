// How menu windows describe themselves: a bar's items with their pull-downs'
// items beneath them, an open pull-down's items, each enabled as the menu
// holds it, and "click" on every item, which chooses it as a click does.
#pragma once

#include "core/accessible_description.h"

namespace vwm::controls {

extern const AccessibleClass kMenuAccessible;

}  // namespace vwm::controls
