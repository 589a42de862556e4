/*
 * Keeps input in arrival order and releases it only from the front, so an answer that comes early
 * for a later key has no effect until everything before it has gone.
 */
#include "core/held_input.h"

namespace vwm {

void HeldInput::hold(const InputEvent& event, std::uint64_t ticket) {
    // With ticket 0 no answer will come, so the entry starts out answered.
    held_.push_back(Held{event, ticket, ticket == 0, false});
}

void HeldInput::answer(std::uint64_t ticket, bool taken) {
    if (ticket == 0)
        return;
    for (Held& h : held_) {
        if (h.ticket == ticket && !h.answered) {
            h.answered = true;
            h.taken = taken;
            return;
        }
    }
}

void HeldInput::answer_all() {
    for (Held& h : held_)
        h.answered = true;
}

std::optional<InputEvent> HeldInput::take_next() {
    while (!held_.empty() && held_.front().answered) {
        Held front = std::move(held_.front());
        held_.pop_front();
        if (!front.taken)
            return std::move(front.event);
    }
    return std::nullopt;
}

}  // namespace vwm
