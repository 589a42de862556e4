// The wait sources a hosting driver's one poll() serves besides its own
// descriptors: asked before each wait, dispatched after it when ready or due.
#pragma once

#include <poll.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "display/display_driver.h"

namespace vwm {

class WaitSources {
  public:
    bool add(WaitSource* source) {
        if (source && std::find(list_.begin(), list_.end(), source) == list_.end())
            list_.push_back(source);
        return source != nullptr;
    }
    void remove(WaitSource* source) { std::erase(list_, source); }

    // Lets each source send what piled up; the ones asked now are the ones
    // polled and dispatched for this wait.
    void prepare() {
        waiting_ = list_;
        for (WaitSource* source : waiting_)
            source->prepare();
    }
    // Appends their descriptors after the driver's own; the nearest of
    // their timeouts bounds `timeout` (-1: none).
    void add_to_poll(std::vector<pollfd>& fds, int& timeout) {
        first_ = fds.size();
        for (WaitSource* source : waiting_) {
            fds.push_back(pollfd{source->fd(), source->events(), 0});
            const int t = source->timeout_ms();
            if (t >= 0 && (timeout < 0 || t < timeout))
                timeout = t;
        }
    }
    // After the poll: runs the ready or due ones; true if any did work.
    bool dispatch(const std::vector<pollfd>& fds) {
        bool worked = false;
        for (std::size_t i = 0; i < waiting_.size() && first_ + i < fds.size(); ++i) {
            WaitSource* source = waiting_[i];
            // A source removed by another's dispatch is not called again.
            if (std::find(list_.begin(), list_.end(), source) == list_.end())
                continue;
            if (fds[first_ + i].revents != 0 || source->timeout_ms() == 0)
                worked = source->dispatch() || worked;
        }
        return worked;
    }

    // Runs those that are ready now, without waiting: between waits, while
    // input keeps the loop from waiting, a source is still heard.
    void dispatch_ready() {
        if (list_.empty())
            return;
        std::vector<pollfd> fds;
        int timeout = -1;
        prepare();
        add_to_poll(fds, timeout);
        if (::poll(fds.data(), fds.size(), 0) >= 0)
            dispatch(fds);
    }

  private:
    std::vector<WaitSource*> list_;     // in the order they came
    std::vector<WaitSource*> waiting_;  // those asked for the wait under way
    std::size_t first_ = 0;             // where their descriptors start in the poll
};

}  // namespace vwm
