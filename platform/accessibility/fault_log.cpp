/*
 * Passes on a kind's first fault and drops later ones, whatever their text.
 */
#include "accessibility/fault_log.h"

#include "base/report.h"

namespace vwm::a11y {

void FaultLog::report(Fault kind, const std::string& what) {
    if (!said_.insert(kind).second)
        return;
    vwm::report("accessibility: " + what);
}

}  // namespace vwm::a11y
