// The application's queue of posted messages.
#pragma once

#include <deque>
#include <optional>

#include "vwm/wm.h"

namespace vwm {

class MessageQueue {
  public:
    void post(const QMSG& msg);
    // Posts a mouse move, replacing a move to the same window still waiting
    // at the end of the queue: only the latest position matters.
    void post_coalescing_move(const QMSG& msg);
    std::optional<QMSG> take();
    bool empty() const { return messages_.empty(); }
    // Drops every message addressed to a window that no longer exists.
    template <class Pred>
    void remove_if(Pred pred) {
        std::erase_if(messages_, pred);
    }

  private:
    std::deque<QMSG> messages_;
};

}  // namespace vwm
