/*
 * Keeps one call counter per operation and compares it with the rules, where the first match
 * decides.
 */
#include "automation/failure_plan.h"

#include <utility>

namespace vwm {

FailurePlan::FailurePlan(std::vector<FailRule> rules) : rules_(std::move(rules)) {}

bool FailurePlan::should_fail(std::string_view op) {
    const auto index = operation_index(op);
    if (!index)
        return false;
    // Raised before the rules are read, so the first call is number 1 and failed calls count too.
    const std::uint64_t call = ++calls_[*index];
    for (const FailRule& rule : rules_) {
        if (rule.operation == *index && (rule.nth == 0 || rule.nth == call))
            return true;
    }
    return false;
}

}  // namespace vwm
