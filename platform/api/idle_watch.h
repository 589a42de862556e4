// Watches that a scripted run keeps coming back to idle. A script runs
// only when the application is idle, so a run that never becomes idle
// again (a failing WinDispatchMsg leaves the desktop's paint pending for
// ever, say) would spin for ever; after too many messages or too long
// without an idle, the watch says so, and the session ends the run as when
// its script is used up.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vwm {

class IdleWatch {
  public:
    static constexpr std::uint32_t kMaxMessages = 100000;
    static constexpr std::chrono::seconds kMaxTime{5};

    // Off: a person at the screen drives the run, and may take their time.
    void enable() { enabled_ = true; }
    bool enabled() const { return enabled_; }

    // The application is idle (and has been handed a script step).
    void idle();
    // WinGetMsg fetched a message; true when that makes too many without an idle.
    bool message();
    // An operation was called; true when too long a time has passed without
    // an idle since the message loop began (checked every few calls).
    bool operation();
    // What was exceeded, for the one line on standard error.
    std::string why() const;

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::uint32_t kCallsPerClockCheck = 256;

    bool enabled_ = false;
    bool looping_ = false;  // the first message was fetched: the clock runs
    std::uint32_t messages_ = 0;
    std::uint32_t calls_ = 0;
    Clock::time_point since_{};
    bool by_time_ = false;
};

}  // namespace vwm
