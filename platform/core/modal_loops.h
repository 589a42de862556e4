// The stack of modal loops in progress: which window each one runs for,
// whether it has been ended and with what result. Loops end innermost
// first; a loop may be ended from anywhere (a button, an input script) and
// sees it the next time it looks.
#pragma once

#include <cstddef>
#include <vector>

#include "vwm/wm.h"

namespace vwm {

class ModalLoops {
  public:
    // Starts a loop for `window`; returns its depth.
    std::size_t push(HWND window);
    // Forgets the loop at `depth` and every one inside it; returns its result.
    USHORT pop(std::size_t depth);
    bool ended(std::size_t depth) const { return loops_[depth].ended; }
    // Ends the loop at `depth` (no matter for which window) with `result`.
    void end_at(std::size_t depth, USHORT result);
    // Ends the innermost loop still running for `window`; false if none is.
    bool end(HWND window, USHORT result);
    // A window went away: its loops end with DID_ERROR.
    void forget(HWND window);

    bool empty() const { return loops_.empty(); }
    // The innermost loop has been ended but has not looked yet.
    bool innermost_ended() const { return !loops_.empty() && loops_.back().ended; }
    // The window of the innermost loop still running, 0 if none.
    HWND innermost_window() const;
    // Every window a running loop is for, outermost first.
    std::vector<HWND> running_windows() const;

  private:
    struct Loop {
        HWND window = 0;
        bool ended = false;
        USHORT result = 0;
    };
    std::vector<Loop> loops_;
};

}  // namespace vwm
