// One object as the cache describes it: itself, its application, its
// parent, its index, how many children, interfaces, name, role,
// description and states.
#pragma once

#include "accessibility/bus_context.h"

namespace vwm::a11y {

// Appends ((so)(so)(so)iiassusau) for `ref`; nothing if it is gone.
int append_cache_item(sd_bus_message* m, BusContext& ctx, ObjectRef ref);

}  // namespace vwm::a11y
