// Input that waits, in the order it came, for a key listener's answers
// (core/key_listener.h): a key offered to the listener holds itself and
// everything behind it; once the front key is answered it goes (or, taken by
// the listener, is dropped), and what stood behind it follows up to the next
// key still waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "display/input_event.h"

namespace vwm {

class HeldInput {
  public:
    bool empty() const { return held_.empty(); }
    std::size_t size() const { return held_.size(); }
    // The front may go now.
    bool ready() const { return !held_.empty() && held_.front().answered; }
    // Holds `event`; `ticket` 0: it waits only for what is before it.
    void hold(const InputEvent& event, std::uint64_t ticket);
    // The listener's answer for `ticket`; unknown tickets are ignored.
    void answer(std::uint64_t ticket, bool taken);
    // Every key still waiting counts as answered and not taken.
    void answer_all();
    // The next event that may go now, or nullopt; taken keys are dropped.
    std::optional<InputEvent> take_next();

  private:
    struct Held {
        InputEvent event;
        std::uint64_t ticket = 0;
        bool answered = false;
        bool taken = false;
    };
    std::deque<Held> held_;
};

}  // namespace vwm
