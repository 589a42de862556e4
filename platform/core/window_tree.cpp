/*
 * Owns each window in one hash map keyed by handle and links them by handle alone: a window names
 * its parent and lists its children, topmost first. Steps up or down the tree go back through
 * find(), which treats a window marked destroying as absent, so a walk ends there. Removal takes
 * two calls, detach() while the entry is still in the table, then erase().
 */
#include "core/window_tree.h"

#include <algorithm>

#include "base/saturating.h"

namespace vwm {

WindowTree::WindowTree(const WindowClass* desktop_class, Size screen, bool paint) {
    auto w = std::make_unique<Window>();
    w->handle = HWND_DESKTOP;
    w->cls = desktop_class;
    w->proc = desktop_class ? desktop_class->proc : nullptr;
    // The desktop clips its children, so that what a top-level window uncovers
    // (hidden, moved, made smaller) is the desktop's to repaint.
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = Rect{0, 0, screen.cx, screen.cy};
    if (paint)
        w->update = gfx::Region(w->local_rect());
    windows_[HWND_DESKTOP] = std::move(w);
}

Window* WindowTree::find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() || it->second->destroying ? nullptr : it->second.get();
}

const Window* WindowTree::find(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() || it->second->destroying ? nullptr : it->second.get();
}

HWND WindowTree::add(std::unique_ptr<Window> w, HWND parent_handle, HWND insert_behind) {
    Window* parent = find(parent_handle);
    // On failure no handle is used up, and the window passed in is freed on return.
    if (!parent || !w)
        return 0;
    const HWND hwnd = next_hwnd_++;
    w->handle = hwnd;
    w->parent = parent_handle;
    // The map may rehash here, yet `parent` stays valid: the map holds pointers, so the Window
    // objects never move.
    windows_[hwnd] = std::move(w);
    auto& siblings = parent->children;
    // With children {A, B}, placing behind A gives {A, new, B}. HWND_TOP, or a handle that is not
    // a sibling, gives {new, A, B}.
    if (insert_behind == HWND_BOTTOM) {
        siblings.push_back(hwnd);
    } else if (auto it = std::find(siblings.begin(), siblings.end(), insert_behind);
               insert_behind != HWND_TOP && it != siblings.end()) {
        siblings.insert(it + 1, hwnd);
    } else {
        siblings.insert(siblings.begin(), hwnd);
    }
    return hwnd;
}

void WindowTree::detach(HWND hwnd) {
    // Looks in the table directly, because find() would hide a window already marked as being
    // destroyed.
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || hwnd == HWND_DESKTOP)
        return;
    if (Window* parent = find(it->second->parent))
        std::erase(parent->children, hwnd);
}

void WindowTree::erase(HWND hwnd) {
    if (hwnd != HWND_DESKTOP)
        windows_.erase(hwnd);
}

std::optional<std::vector<HWND>> WindowTree::order_after(HWND hwnd, HWND insert_behind) const {
    const Window* w = find(hwnd);
    const Window* parent = w ? find(w->parent) : nullptr;
    if (!parent)
        return std::nullopt;
    std::vector<HWND> order = parent->children;
    // Taken out first so that the handle appears once in the result: moving C behind A in {A, B,
    // C} goes through {A, B} to {A, C, B}. Unlike in add(), an unknown sibling, or the window
    // itself, puts it at the bottom.
    std::erase(order, hwnd);
    if (insert_behind == HWND_TOP) {
        order.insert(order.begin(), hwnd);
    } else if (insert_behind == HWND_BOTTOM) {
        order.push_back(hwnd);
    } else {
        auto it = std::find(order.begin(), order.end(), insert_behind);
        order.insert(it == order.end() ? order.end() : it + 1, hwnd);
    }
    return order;
}

bool WindowTree::restack_changes(HWND hwnd, HWND insert_behind) const {
    const auto order = order_after(hwnd, insert_behind);
    // An order exists only if both the window and its parent were found, so neither chained find()
    // can return null.
    return order && *order != find(find(hwnd)->parent)->children;
}

bool WindowTree::restack(HWND hwnd, HWND insert_behind) {
    auto order = order_after(hwnd, insert_behind);
    if (!order)
        return false;
    auto& siblings = find(find(hwnd)->parent)->children;
    if (*order == siblings)
        return false;
    siblings = std::move(*order);
    return true;
}

Rect WindowTree::screen_rect(HWND hwnd) const {
    const Window* w = find(hwnd);
    if (!w)
        return Rect{};
    const Point origin = to_screen(hwnd, Point{0, 0});
    return Rect{origin.x, origin.y, w->rect.cx, w->rect.cy};
}

Point WindowTree::to_screen(HWND hwnd, Point p) const {
    // Each rect is relative to the parent, so origins add up: (1, 1) in a child at (10, 5) of a
    // top-level at (100, 200) becomes (111, 206). An unknown window leaves the point unchanged.
    for (const Window* w = find(hwnd); w && w->handle != HWND_DESKTOP; w = find(w->parent)) {
        p.x = sat_add(p.x, w->rect.x);
        p.y = sat_add(p.y, w->rect.y);
    }
    return p;
}

Point WindowTree::from_screen(HWND hwnd, Point p) const {
    const Point origin = to_screen(hwnd, Point{0, 0});
    return Point{sat_sub(p.x, origin.x), sat_sub(p.y, origin.y)};
}

HWND WindowTree::top_level_of(HWND hwnd) const {
    const Window* w = find(hwnd);
    while (w && w->parent != HWND_DESKTOP && w->handle != HWND_DESKTOP)
        w = find(w->parent);
    // The desktop itself, and a chain broken by a missing ancestor, both give 0.
    return w && w->handle != HWND_DESKTOP ? w->handle : 0;
}

HWND WindowTree::child_by_id(HWND parent, USHORT id) const {
    const Window* p = find(parent);
    if (!p)
        return 0;
    // Direct children only, in z-order, so of two with the same id the topmost is returned.
    for (HWND c : p->children) {
        const Window* w = find(c);
        if (w && w->id == id)
            return c;
    }
    return 0;
}

bool WindowTree::is_ancestor(HWND ancestor, HWND hwnd) const {
    // The walk starts at the window itself, which thus counts as its own ancestor, and stops at
    // the desktop without looking up a parent for it.
    for (const Window* w = find(hwnd); w; w = w->handle == HWND_DESKTOP ? nullptr : find(w->parent)) {
        if (w->handle == ancestor)
            return true;
    }
    return false;
}

bool WindowTree::is_showing(HWND hwnd) const {
    for (const Window* w = find(hwnd); w; w = w->handle == HWND_DESKTOP ? nullptr : find(w->parent)) {
        if (!w->visible())
            return false;
        // Only reaching the desktop proves the chain whole; one that breaks off earlier counts as
        // not showing.
        if (w->handle == HWND_DESKTOP)
            return true;
    }
    return false;
}

bool WindowTree::accepts_input(HWND hwnd) const {
    for (const Window* w = find(hwnd); w; w = w->handle == HWND_DESKTOP ? nullptr : find(w->parent)) {
        if (w->disabled())
            return false;
        if (w->handle == HWND_DESKTOP)
            return true;
    }
    return false;
}

std::vector<HWND> WindowTree::top_level_windows() const {
    const Window* desktop = find(HWND_DESKTOP);
    return desktop ? desktop->children : std::vector<HWND>{};
}

void WindowTree::subtree(HWND hwnd, std::vector<HWND>& out) const {
    const Window* w = find(hwnd);
    if (!w)
        return;
    // Appends without clearing `out`. A child being destroyed is left out along with everything
    // below it.
    out.push_back(hwnd);
    for (HWND c : w->children)
        subtree(c, out);
}

void WindowTree::for_each(const std::function<void(Window&)>& f) {
    // The callback must not add or erase windows: either can invalidate the iterator this loop
    // stands on.
    for (auto& [hwnd, w] : windows_) {
        if (!w->destroying)
            f(*w);
    }
}

void WindowTree::for_each(const std::function<void(const Window&)>& f) const {
    for (const auto& [hwnd, w] : windows_) {
        if (!w->destroying)
            f(*w);
    }
}

}  // namespace vwm
