/*
 * Surfaces follow the lifetime the core reports: top_level_changed() creates, replaces or erases
 * the framebuffer that surface() hands out, while present() only does bookkeeping on regions and
 * copies no pixels. The public log is the sole source for changes_for() and state(), so a test
 * that clears it also empties their answers.
 */
#include "support/fake_host_driver.h"

#include <algorithm>

namespace vwm::test {

// Null until a first change is told for the window, and again after Destroyed. The pointer goes
// stale when a change of size replaces the framebuffer.
gfx::Framebuffer* FakeHostDriver::surface(HWND top_level) {
    auto it = surfaces_.find(top_level);
    return it == surfaces_.end() ? nullptr : it->second.get();
}

void FakeHostDriver::present(HWND top_level, const gfx::Region& damage) {
    presented[top_level].unite(damage);
    // Must be worked out before announced is cleared: with x 0 to 50 announced and x 0 to 80
    // presented, x 50 to 80 goes into unannounced.
    gfx::Region outside = damage;
    outside.subtract(announced[top_level]);
    unannounced[top_level].unite(outside);
    announced[top_level].clear();
}

void FakeHostDriver::top_level_changed(const TopLevelState& state, std::uint32_t changes) {
    log.push_back(Change{state, changes});
    if (changes & top_level_change::Destroyed) {
        surfaces_.erase(state.hwnd);
        return;
    }
    auto& surface = surfaces_[state.hwnd];
    const Size size{std::max(0, state.rect.cx), std::max(0, state.rect.cy)};
    if (!surface || surface->size() != size) {
        auto grown = std::make_unique<gfx::Framebuffer>(size);
        if (surface) {
            // The pixels stay where they are in the window: anchored at its lower-left corner.
            grown->restore(surface->save(surface->bounds()), gfx::Region(grown->bounds()));
            grown->take_damage();
        }
        surface = std::move(grown);
    }
}

std::vector<std::uint32_t> FakeHostDriver::changes_for(HWND hwnd) const {
    std::vector<std::uint32_t> out;
    for (const Change& c : log) {
        if (c.state.hwnd == hwnd)
            out.push_back(c.changes);
    }
    return out;
}

const TopLevelState* FakeHostDriver::state(HWND hwnd) const {
    // Searches from the newest entry, so the last state wins. The pointer leads into log and is
    // invalid once log grows or is cleared.
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (it->state.hwnd == hwnd)
            return &it->state;
    }
    return nullptr;
}

std::string change_names(std::uint32_t changes) {
    static constexpr std::pair<std::uint32_t, const char*> kNames[] = {
        {top_level_change::Created, "Created"},     {top_level_change::Moved, "Moved"},
        {top_level_change::Sized, "Sized"},         {top_level_change::Restacked, "Restacked"},
        {top_level_change::Shown, "Shown"},         {top_level_change::Hidden, "Hidden"},
        {top_level_change::Activated, "Activated"}, {top_level_change::Text, "Text"},
        {top_level_change::Icon, "Icon"},           {top_level_change::Owner, "Owner"},
        {top_level_change::Destroyed, "Destroyed"}, {top_level_change::State, "State"},
    };
    std::string out;
    for (const auto& [bit, name] : kNames) {
        if (!(changes & bit))
            continue;
        if (!out.empty())
            out += '|';
        out += name;
    }
    // Also "none" when the only bits set are ones the table does not list.
    return out.empty() ? "none" : out;
}

}  // namespace vwm::test
