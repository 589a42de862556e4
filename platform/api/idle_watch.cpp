/*
 * Counts messages and calls since the last idle; both limits apply only once the watch is enabled
 * and a first message has come.
 */
#include "api/idle_watch.h"

namespace vwm {

void IdleWatch::idle() {
    messages_ = 0;
    calls_ = 0;
    since_ = Clock::now();
}

bool IdleWatch::message() {
    if (!enabled_)
        return false;
    if (!looping_) {
        // Start-up (fonts, the display, the first windows) is not counted.
        looping_ = true;
        since_ = Clock::now();
    }
    // The 100000th message still passes; the next one exceeds the limit.
    return ++messages_ > kMaxMessages;
}

bool IdleWatch::operation() {
    // Calls 256, 512 and so on read the clock.
    if (!enabled_ || !looping_ || ++calls_ % kCallsPerClockCheck != 0)
        return false;
    by_time_ = Clock::now() - since_ > kMaxTime;
    return by_time_;
}

std::string IdleWatch::why() const {
    return by_time_ ? "no idle for " + std::to_string(kMaxTime.count()) + " seconds"
                    : "no idle in " + std::to_string(kMaxMessages) + " messages";
}

}  // namespace vwm
