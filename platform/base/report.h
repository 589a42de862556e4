// Every message VANTREL gives the person who runs it goes to standard error
// through here: one line, "vantrel: " and what happened, whoever says it
// (a setting, a script line, a display, the trace, a resource, the
// accessibility bus).
#pragma once

#include <string_view>

namespace vwm {

inline constexpr std::string_view kReportPrefix = "vantrel: ";

// Writes kReportPrefix, `what` and a newline to standard error in one
// writev(2), so no other writer's output lands inside the line. It
// allocates nothing and calls writev(2) alone: a signal handler may use it.
void report(std::string_view what) noexcept;

}  // namespace vwm
