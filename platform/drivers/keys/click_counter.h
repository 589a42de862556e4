// Tells double clicks: a second press of the same button soon after the
// first and close to it. The hosts report presses only; counting is ours.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "base/geometry.h"

namespace vwm {

class ClickCounter {
  public:
    static constexpr std::uint32_t kIntervalMs = 500;
    static constexpr std::int32_t kMaxDistance = 4;

    // 2 for the second press of a double click, else 1. `time_ms` is the
    // server's clock, which wraps around.
    int press(int button, Point pos, std::uint32_t time_ms) {
        const bool second = last_ && last_->button == button && time_ms - last_->time <= kIntervalMs &&
                            std::abs(std::int64_t{pos.x} - last_->pos.x) <= kMaxDistance &&
                            std::abs(std::int64_t{pos.y} - last_->pos.y) <= kMaxDistance;
        if (second) {
            last_.reset();  // a third press starts over
            return 2;
        }
        last_ = Last{button, pos, time_ms};
        return 1;
    }
    // Anything that breaks a double click (a key, the pointer leaving).
    void reset() { last_.reset(); }

  private:
    struct Last {
        int button;
        Point pos;
        std::uint32_t time;
    };
    std::optional<Last> last_;
};

}  // namespace vwm
