/*
 * Keeps the loops in a vector used as a stack, where an index is a loop's depth. Ending a loop
 * only sets its flag and result; the entry stays until pop(), given the depth from push(), reads
 * the result and cuts the stack there.
 */
#include "core/modal_loops.h"

namespace vwm {

std::size_t ModalLoops::push(HWND window) {
    loops_.push_back(Loop{window, false, 0});
    return loops_.size() - 1;
}

USHORT ModalLoops::pop(std::size_t depth) {
    const USHORT result = loops_[depth].result;
    loops_.resize(depth);
    return result;
}

void ModalLoops::end_at(std::size_t depth, USHORT result) {
    loops_[depth].ended = true;
    loops_[depth].result = result;
}

bool ModalLoops::end(HWND window, USHORT result) {
    for (auto it = loops_.rbegin(); it != loops_.rend(); ++it) {
        // Ended entries wait on the stack until popped, so with two loops for one window a second
        // call skips the inner one and ends the outer.
        if (it->window == window && !it->ended) {
            it->ended = true;
            it->result = result;
            return true;
        }
    }
    return false;
}

void ModalLoops::forget(HWND window) {
    for (Loop& loop : loops_) {
        if (loop.window == window && !loop.ended) {
            loop.ended = true;
            loop.result = DID_ERROR;
        }
    }
}

HWND ModalLoops::innermost_window() const {
    for (auto it = loops_.rbegin(); it != loops_.rend(); ++it) {
        if (!it->ended)
            return it->window;
    }
    return 0;
}

std::vector<HWND> ModalLoops::running_windows() const {
    std::vector<HWND> out;
    for (const Loop& loop : loops_) {
        if (!loop.ended)
            out.push_back(loop.window);
    }
    return out;
}

}  // namespace vwm
