// Which calls of which operations are made to fail (VWM_FAIL). The plan
// counts every call of every operation, so "WinGetMsg@3" hits the third
// WinGetMsg of the run whatever else happened in between.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "automation/operation_names.h"

namespace vwm {

struct FailRule {
    std::size_t operation = 0;  // index into kOperationNames
    std::uint32_t nth = 0;      // 0: every call; otherwise only the nth call (1-based)
    friend bool operator==(const FailRule&, const FailRule&) = default;
};

class FailurePlan {
  public:
    FailurePlan() = default;
    explicit FailurePlan(std::vector<FailRule> rules);

    // Counts this call of `op` and tells whether it must fail. Names that are
    // not one of the twenty operations never fail and are not counted.
    bool should_fail(std::string_view op);

  private:
    std::vector<FailRule> rules_;
    std::array<std::uint64_t, kOperationNames.size()> calls_{};
};

}  // namespace vwm
