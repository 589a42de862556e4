/*
 * Tracks image puts in one queue per window, oldest first, which relies on sent being called in
 * request order. Two calls advance it: carried_out moves done_, which decides whether a put may
 * still be reading memory, while handled drops puts that can repair no exposure still to come.
 * They are separate because events may be read ahead of being handled.
 */
#include "drivers/x11/x11_puts_in_flight.h"

namespace vwm {

void X11PutsInFlight::sent(xcb_window_t window, std::uint32_t sequence, const Rect& area, bool reads_memory) {
    std::deque<Put>& list = puts_[window];
    // One still being read is never dropped: waiting for it depends on it.
    if (list.size() >= kMaxPerWindow && !pending(list.front().sequence))
        list.pop_front();
    // The queue can grow past kMaxPerWindow while its oldest put is still pending.
    list.push_back(Put{sequence, area, reads_memory});
}

bool X11PutsInFlight::reading(xcb_window_t window, const gfx::Region* area) const {
    const auto it = puts_.find(window);
    if (it == puts_.end())
        return false;
    for (const Put& p : it->second) {
        if (!p.reads_memory || !pending(p.sequence))
            continue;
        if (area == nullptr)
            return true;
        gfx::Region overlap(p.area);
        overlap.intersect(*area);
        if (!overlap.empty())
            return true;
    }
    return false;
}

void X11PutsInFlight::carried_out(std::uint32_t sequence) {
    // The mark never moves back. any_done_ lets the first sequence in even when it does not count
    // as later than the initial 0, such as 0x80000000.
    if (any_done_ && !later(sequence, done_))
        return;
    done_ = sequence;
    any_done_ = true;
}

void X11PutsInFlight::handled(std::uint32_t sequence) {
    for (auto it = puts_.begin(); it != puts_.end();) {
        std::deque<Put>& list = it->second;
        while (!list.empty() && !later(list.front().sequence, sequence))
            list.pop_front();
        it = list.empty() ? puts_.erase(it) : std::next(it);
    }
}

bool X11PutsInFlight::pending(std::uint32_t sequence) const {
    return !any_done_ || later(sequence, done_);
}

gfx::Region X11PutsInFlight::unrepaired(xcb_window_t window, std::uint32_t sequence,
                                        const gfx::Region& exposed) const {
    gfx::Region out = exposed;
    const auto it = puts_.find(window);
    if (it == puts_.end())
        return out;
    for (const Put& p : it->second) {
        // With sequence 40, a put numbered 38 came before the loss and repairs nothing; one
        // numbered 41 takes its area out.
        if (later(p.sequence, sequence))
            out.subtract(p.area);
    }
    return out;
}

bool X11PutsInFlight::sent_after(xcb_window_t window, std::uint32_t sequence) const {
    const auto it = puts_.find(window);
    // The back is the newest put, so if it is not later, none is.
    return it != puts_.end() && !it->second.empty() && later(it->second.back().sequence, sequence);
}

void X11PutsInFlight::forget(xcb_window_t window) {
    puts_.erase(window);
}

}  // namespace vwm
