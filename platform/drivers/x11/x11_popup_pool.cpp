/*
 * Keeps closed popups' entries in a small vector and hands back the one whose pixel memory best
 * suits a requested size. An entry moves in through keep and out through take or release_all, so
 * ownership passes with it.
 */
#include "drivers/x11/x11_popup_pool.h"

#include <algorithm>

namespace vwm {
namespace {

std::size_t capacity(const X11PopupPool::Entry& e) {
    return e.surface ? e.surface->capacity_pixels() : 0;
}

}  // namespace

bool X11PopupPool::keep(Entry& entry) {
    // When the pool is full the entry is not moved from, so the caller still owns its window, GC
    // and surface.
    if (kept_.size() >= kMaxKept)
        return false;
    kept_.push_back(std::move(entry));
    return true;
}

std::optional<X11PopupPool::Entry> X11PopupPool::take(Size size) {
    if (kept_.empty())
        return std::nullopt;
    const std::size_t need =
        static_cast<std::size_t>(std::max(size.cx, 0)) * static_cast<std::size_t>(std::max(size.cy, 0));
    // The smallest that holds it, else the largest.
    auto best = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        const bool fits = capacity(*it) >= need;
        if (best == kept_.end()) {
            best = it;
            continue;
        }
        // With a need of 100 and capacities 50, 400 and 120, best goes from 50 to 400, which fits,
        // then to 120, the tighter fit.
        const bool best_fits = capacity(*best) >= need;
        if ((fits && (!best_fits || capacity(*it) < capacity(*best))) ||
            (!fits && !best_fits && capacity(*it) > capacity(*best)))
            best = it;
    }
    Entry out = std::move(*best);
    kept_.erase(best);
    return out;
}

void X11PopupPool::forget(xcb_connection_t* c, xcb_window_t id) {
    const auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == kept_.end())
        return;
    it->surface.reset();
    xcb_free_gc(c, it->gc);
    kept_.erase(it);
}

std::vector<X11PopupPool::Entry> X11PopupPool::release_all() {
    std::vector<Entry> out = std::move(kept_);
    kept_.clear();
    return out;
}

}  // namespace vwm
