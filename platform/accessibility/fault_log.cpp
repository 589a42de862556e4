/*
 * One set insertion both decides whether a fault is printed and silences its kind afterwards.
 */
#include "accessibility/fault_log.h"

#include <cstdio>

namespace vwm::a11y {

void FaultLog::report(Fault kind, const std::string& what) {
    if (!said_.insert(kind).second)
        return;
    std::fprintf(stderr, "vantrel: accessibility: %s\n", what.c_str());
    std::fflush(stderr);
}

}  // namespace vwm::a11y
