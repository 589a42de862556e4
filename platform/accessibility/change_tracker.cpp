/*
 * Queues window changes as they happen and turns them into AT-SPI signals when flush() runs.
 * flush() replays creations, destructions and activations in the order they came, then moves the
 * focus, then compares the windows that were touched with said_, the states and names last
 * recorded for each object. A window missing from said_ has its destruction and activation passed
 * over in silence. remember_all() has to fill said_ and focus_ first if objects that already exist
 * are not to be taken for new ones.
 */
#include "accessibility/change_tracker.h"

#include <bit>
#include <cstring>

#include "accessibility/cache_object.h"

namespace vwm::a11y {
namespace {

// Changes kept while the UI thread is busy; past it the oldest are dropped,
// and the states said next still come from the tree as it is.
constexpr std::size_t kMaxPending = 4096;

ObjectRef window_ref(HWND hwnd) {
    return ObjectRef{hwnd, -1};
}

}  // namespace

void ChangeTracker::accessible_changed(HWND hwnd, HWND parent, std::uint32_t changes) {
    if (pending_.size() >= kMaxPending)
        pending_.erase(pending_.begin());
    // Its place among its siblings is known only while it is still there.
    std::int32_t index = -1;
    // A window that is not in said_ keeps index -1; destroyed() returns early for it and does not
    // use the index.
    if ((changes & accessible_change::Destroyed) && said_.count(window_ref(hwnd)))
        index = ctx_.tree.index_in_parent(window_ref(hwnd));
    pending_.push_back(Change{hwnd, parent, changes, index});
}

void ChangeTracker::check(int result) {
    ctx_.check(result, "could not send an event");
}

void ChangeTracker::emit(ObjectRef ref, const char* interface, const char* member, const char* detail,
                         std::int32_t d1, std::int32_t d2) {
    // The body is the detail, two numbers, a variant and a dictionary: "i", 0 fills the variant
    // and the last 0 is the dictionary's entry count.
    check(sd_bus_emit_signal(ctx_.bus, object_path(ref).c_str(), interface, member, "siiva{sv}", detail, d1,
                             d2, "i", 0, 0));
}

void ChangeTracker::emit_state(ObjectRef ref, int state, bool on) {
    const std::string name(atspi_state_name(state));
    if (!name.empty())
        emit(ref, kObjectEvents, "StateChanged", name.c_str(), on ? 1 : 0, 0);
}

void ChangeTracker::emit_window(ObjectRef ref, const char* member, const std::string& name) {
    check(sd_bus_emit_signal(ctx_.bus, object_path(ref).c_str(), kWindowEvents, member, "siiva{sv}", "", 0, 0,
                             "s", name.c_str(), 0));
}

void ChangeTracker::emit_children(ObjectRef parent, bool added, std::int32_t index, ObjectRef child) {
    check(sd_bus_emit_signal(ctx_.bus, object_path(parent).c_str(), kObjectEvents, "ChildrenChanged",
                             "siiva{sv}", added ? "add" : "remove", index, 0, "(so)",
                             ctx_.unique_name.c_str(), object_path(child).c_str(), 0));
}

// m stays null if the signal cannot be made, and sd_bus_message_unref() accepts null, so one exit
// serves success and failure alike.
void ChangeTracker::emit_cache_add(ObjectRef ref) {
    sd_bus_message* m = nullptr;
    int r = sd_bus_message_new_signal(ctx_.bus, &m, kCachePath, kCacheInterface, "AddAccessible");
    if (r >= 0)
        r = append_cache_item(m, ctx_, ref);
    if (r >= 0)
        r = sd_bus_send(ctx_.bus, m, nullptr);
    sd_bus_message_unref(m);
    check(r);
}

void ChangeTracker::emit_cache_remove(ObjectRef ref) {
    check(sd_bus_emit_signal(ctx_.bus, kCachePath, kCacheInterface, "RemoveAccessible", "(so)",
                             ctx_.unique_name.c_str(), object_path(ref).c_str()));
}

void ChangeTracker::remember_window(HWND hwnd) {
    const std::optional<ObjectInfo> self = ctx_.tree.info(window_ref(hwnd));
    // An object that is not exposed stays out of said_, and that absence is what keeps the other
    // methods quiet about it.
    if (!self || !self->exposed)
        return;
    said_[window_ref(hwnd)] = Said{self->states, self->node.name};
    for (ObjectRef part : ctx_.tree.children(window_ref(hwnd))) {
        if (part.hwnd != hwnd)
            continue;  // child windows are remembered on their own
        // Parts of parts (a pull-down's items under the bar's item).
        std::vector<ObjectRef> pending{part};
        while (!pending.empty()) {
            const ObjectRef p = pending.back();
            pending.pop_back();
            if (const auto info = ctx_.tree.info(p))
                said_[p] = Said{info->states, info->node.name};
            for (ObjectRef sub : ctx_.tree.children(p))
                pending.push_back(sub);
        }
    }
}

void ChangeTracker::forget_window(HWND hwnd) {
    // Relies on ObjectRef sorting by hwnd and then by part, with -1 the lowest part. For window 7
    // the range starts at (7, -1), takes in (7, 0) and (7, 3), and stops before (8, -1).
    said_.erase(said_.lower_bound(ObjectRef{hwnd, -1}), said_.lower_bound(ObjectRef{hwnd + 1, -1}));
}

void ChangeTracker::remember_all() {
    said_.clear();
    // What is queued is already part of the tree being recorded, so replaying it later would tell
    // of it twice.
    pending_.clear();
    for (ObjectRef ref : ctx_.tree.all()) {
        if (ref.part < 0)
            remember_window(ref.hwnd);
    }
    focus_ = ctx_.tree.focused();
}

void ChangeTracker::created(HWND hwnd) {
    const ObjectRef ref = window_ref(hwnd);
    const std::optional<ObjectInfo> info = ctx_.tree.info(ref);
    if (!info || !info->exposed || said_.count(ref))
        return;
    // Recorded before anything is sent, so that compare_window(), later in the same flush, finds
    // no difference and does not repeat the new window's states.
    remember_window(hwnd);
    const ObjectRef parent = ctx_.tree.parent(ref);
    emit_children(parent, true, ctx_.tree.index_in_parent(ref), ref);
    emit_cache_add(ref);
    if (ctx_.tree.is_top_level(hwnd))
        emit_window(ref, "Create", info->node.name);
}

void ChangeTracker::destroyed(HWND hwnd, HWND parent, std::int32_t index) {
    const ObjectRef ref = window_ref(hwnd);
    const auto said = said_.find(ref);
    if (said == said_.end())
        return;  // never said, or not exposed
    // A copy, because forget_window() erases the entry it comes from, and the tree can no longer
    // give the name of a destroyed window.
    const std::string name = said->second.name;
    forget_window(hwnd);
    // Without this move_focus() would still hold an object of the destroyed window as the one that
    // had the focus.
    if (focus_ && focus_->hwnd == hwnd)
        focus_.reset();
    // The reader hears of the window before its cache lets the object go.
    if (parent == HWND_DESKTOP) {
        emit_window(ref, "Destroy", name);
        emit_children(ObjectRef{}, false, index, ref);
    } else if (ctx_.wm.find(parent)) {
        // A window destroyed with its parent goes with it: only the parent's removal is told.
        const std::optional<ObjectInfo> p = ctx_.tree.info(window_ref(parent));
        // A parent that is not exposed is unknown to readers, so the removal is told on the parent
        // that the tree gives for it.
        emit_children(p && p->exposed ? window_ref(parent) : ctx_.tree.parent(window_ref(parent)), false,
                      index, ref);
    }
    emit_cache_remove(ref);
}

void ChangeTracker::compare_window(HWND hwnd) {
    if (!ctx_.wm.find(hwnd) || !said_.count(window_ref(hwnd)))
        return;
    // The window's parts and its child windows: a frame's change (maximised)
    // changes its buttons' names too.
    std::vector<ObjectRef> objects{window_ref(hwnd)};
    // Walks by index because push_back() may move the vector's storage; the list grows while it is
    // read, until no object adds children.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        for (ObjectRef kid : ctx_.tree.children(objects[i]))
            objects.push_back(kid);
    }
    for (ObjectRef ref : objects) {
        const std::optional<ObjectInfo> info = ctx_.tree.info(ref);
        if (!info)
            continue;
        auto it = said_.find(ref);
        if (it == said_.end()) {
            // An object seen for the first time is recorded without an event; only later
            // differences from this record are told.
            said_[ref] = Said{info->states, info->node.name};
            continue;
        }
        if (it->second.name != info->node.name) {
            it->second.name = info->node.name;
            check(sd_bus_emit_signal(ctx_.bus, object_path(ref).c_str(), kObjectEvents, "PropertyChange",
                                     "siiva{sv}", "accessible-name", 0, 0, "s", info->node.name.c_str(), 0));
        }
        // The exclusive or leaves just the states that differ. If Enabled (8) and Showing (25)
        // were said and the object now has Enabled and Focused (12), bits 12 and 25 remain: the
        // loop takes the lowest first and sends Focused on, then Showing off.
        StateSet changed = it->second.states ^ info->states;
        it->second.states = info->states;
        while (changed) {
            const int state = std::countr_zero(changed);
            changed &= changed - 1;
            emit_state(ref, state, (info->states & state_bit(state)) != 0);
        }
    }
}

void ChangeTracker::move_focus() {
    const std::optional<ObjectRef> now = ctx_.tree.focused();
    if (now == focus_)
        return;
    const std::optional<ObjectRef> before = focus_;
    focus_ = now;
    const StateSet focused = state_bit(atspi_state::Focused);
    if (before) {
        // The loss is sent only if the focus had been recorded as said. Changing the stored bit
        // here and below keeps compare_window() from sending the same change again.
        if (auto it = said_.find(*before); it != said_.end() && (it->second.states & focused)) {
            it->second.states &= ~focused;
            emit_state(*before, atspi_state::Focused, false);
        }
    }
    if (now) {
        if (auto it = said_.find(*now); it != said_.end()) {
            it->second.states |= focused;
            emit_state(*now, atspi_state::Focused, true);
        }
    }
}

void ChangeTracker::flush() {
    // Nothing can be sent before the bus has given its name, so the queue is emptied rather than
    // left to grow.
    if (!ctx_.bus || ctx_.unique_name.empty()) {
        pending_.clear();
        return;
    }
    // The queue is taken over whole, so a change reported during the flush waits for the next one.
    // A moved-from vector has no promised content, hence the clear().
    const std::vector<Change> changes = std::move(pending_);
    pending_.clear();
    std::set<HWND> to_compare;
    for (const Change& c : changes) {
        if (c.changes & accessible_change::Destroyed) {
            destroyed(c.hwnd, c.parent, c.index);
            // An earlier change in this batch may have listed the window; it is gone now and has
            // nothing to compare.
            to_compare.erase(c.hwnd);
            continue;
        }
        if (c.changes & accessible_change::Created)
            created(c.hwnd);
        const ObjectRef ref = window_ref(c.hwnd);
        // Looked up after created(), so a window created and activated in one change still gets
        // its Activate event.
        const auto said = said_.find(ref);
        if ((c.changes & accessible_change::Activated) && said != said_.end())
            emit_window(ref, "Activate", said->second.name);
        if ((c.changes & accessible_change::Deactivated) && said != said_.end())
            emit_window(ref, "Deactivate", said->second.name);
        if (ctx_.wm.find(c.hwnd))
            to_compare.insert(c.hwnd);
    }
    // Goes before the comparison, so that the old object's loss of focus is sent before the new
    // one's gain, whatever the order of their windows in the set.
    move_focus();
    for (HWND hwnd : to_compare)
        compare_window(hwnd);
}

}  // namespace vwm::a11y
