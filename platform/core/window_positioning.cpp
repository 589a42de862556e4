// Placing, showing, hiding and enabling windows, and the repainting that
// those changes cause: whatever a change newly exposes is invalidated, and
// nothing else.
#include <algorithm>

#include "core/window_manager.h"

namespace vwm {
std::map<HWND, gfx::Region> WindowManager::snapshot_visible() const {
    std::map<HWND, gfx::Region> out;
    for (const auto& [hwnd, w] : windows_) {
        if (!w->destroying)
            out.emplace(hwnd, surface_visible_region(hwnd));
    }
    return out;
}

void WindowManager::invalidate_newly_visible(const std::map<HWND, gfx::Region>& before, HWND moved_subtree,
                                             const gfx::Region& restored) {
    std::vector<HWND> moved;
    // A host window moves with its pixels: nothing in it needs repainting.
    if (moved_subtree && !(hosted_ && find(moved_subtree) && find(moved_subtree)->parent == HWND_DESKTOP))
        subtree(moved_subtree, moved);
    for (const auto& [hwnd, w] : windows_) {
        if (w->destroying)
            continue;
        // Compared where the window's pixels are kept: its surface.
        gfx::Region now = surface_visible_region(hwnd);
        if (now.empty())
            continue;
        if (std::find(moved.begin(), moved.end(), hwnd) == moved.end()) {
            if (auto it = before.find(hwnd); it != before.end())
                now.subtract(it->second);
            now.subtract(restored);
        }
        if (now.empty())
            continue;
        const Point origin = to_screen(hwnd, Point{0, 0});
        const Point surface = surface_of(hwnd).origin;
        now.translate(surface.x - origin.x, surface.y - origin.y);
        invalidate(hwnd, now, false);
    }
}

bool WindowManager::set_window_pos(HWND hwnd, HWND insert_behind, Rect rect, USHORT flags) {
    Window* w = find(hwnd);
    if (!w || hwnd == HWND_DESKTOP)
        return false;
    if ((flags & SWP_ZORDER) && insert_behind != HWND_TOP && insert_behind != HWND_BOTTOM) {
        const Window* behind = find(insert_behind);
        if (!behind || behind->parent != w->parent)
            return false;
    }

    const Rect old_rect = w->rect;
    Rect new_rect = old_rect;
    if (flags & SWP_MOVE) {
        new_rect.x = rect.x;
        new_rect.y = rect.y;
    }
    if (flags & SWP_SIZE) {
        new_rect.cx = std::max(0, rect.cx);
        new_rect.cy = std::max(0, rect.cy);
    }
    const bool moved = new_rect.x != old_rect.x || new_rect.y != old_rect.y;
    const bool sized = new_rect.cx != old_rect.cx || new_rect.cy != old_rect.cy;
    const bool show = (flags & SWP_SHOW) && !w->visible();
    const bool hide = (flags & SWP_HIDE) && w->visible();

    bool restack = false;
    if (flags & SWP_ZORDER) {
        Window* parent = find(w->parent);
        auto& sib = parent->children;
        std::vector<HWND> order = sib;
        std::erase(order, hwnd);
        if (insert_behind == HWND_TOP) {
            order.insert(order.begin(), hwnd);
        } else if (insert_behind == HWND_BOTTOM) {
            order.push_back(hwnd);
        } else {
            auto it = std::find(order.begin(), order.end(), insert_behind);
            order.insert(it == order.end() ? order.end() : it + 1, hwnd);
        }
        restack = order != sib;
        if (restack) {
            if (w->visible()) {
                const auto before = snapshot_visible();
                sib = order;
                invalidate_newly_visible(before, 0, gfx::Region());
            } else {
                sib = order;
            }
            tell_driver(hwnd, top_level_change::Restacked);
        }
    }

    if (moved || sized) {
        gfx::Region restored;
        gfx::Region stale;
        if (saved_bits_.count(hwnd)) {
            restored = restore_saved_bits(hwnd);
            stale = gfx::Region(screen_rect(hwnd));
            stale.subtract(restored);
        }
        const auto before = snapshot_visible();
        w->rect = new_rect;
        // The host learns of it first: a host window's surface takes its new size.
        tell_driver(hwnd, (moved ? top_level_change::Moved : 0u) | (sized ? top_level_change::Sized : 0u));
        if (is_showing(hwnd)) {
            if (sized && w->cls && (w->cls->style & CS_SIZEREDRAW))
                invalidate_window(hwnd, true);
            invalidate_newly_visible(before, moved ? hwnd : 0, restored);
            if (w->saves_bits() && !hosted_)
                save_bits_under(*w, stale);
        }
        if (sized) {
            send(hwnd, WM_SIZE,
                 MPFROM2SHORT(static_cast<USHORT>(old_rect.cx), static_cast<USHORT>(old_rect.cy)),
                 MPFROM2SHORT(static_cast<USHORT>(new_rect.cx), static_cast<USHORT>(new_rect.cy)));
        }
        w = find(hwnd);
        if (!w)
            return true;
        if (moved && w->cls && (w->cls->style & CS_MOVENOTIFY))
            send(hwnd, WM_MOVE, 0, 0);
        w = find(hwnd);
        if (!w)
            return true;
    }

    if (show)
        show_window(hwnd, true);
    if (hide)
        show_window(hwnd, false);
    if ((flags & SWP_ACTIVATE) && find(hwnd)) {
        const HWND top = top_level_of(hwnd);
        if (top && is_showing(top))
            activate(top);
    }
    return true;
}

bool WindowManager::show_window(HWND hwnd, bool show) {
    Window* w = find(hwnd);
    if (!w || hwnd == HWND_DESKTOP)
        return false;
    if (w->visible() == show)
        return true;
    const gfx::Region restored = show ? gfx::Region() : restore_saved_bits(hwnd);
    const auto before = snapshot_visible();
    // WM_SHOW goes to every window of the subtree whose showing on the
    // screen changes, parents first.
    std::vector<HWND> affected;
    subtree(hwnd, affected);
    std::vector<bool> was_showing;
    for (HWND h : affected)
        was_showing.push_back(is_showing(h));
    if (show) {
        w->style |= WS_VISIBLE;
        // A host restores what its windows uncover by itself.
        if (w->saves_bits() && is_showing(hwnd) && !hosted_)
            save_bits_under(*w, gfx::Region());
    } else {
        w->style &= ~WS_VISIBLE;
        std::vector<HWND> hidden;
        subtree(hwnd, hidden);
        for (HWND h : hidden) {
            if (Window* x = find(h))
                x->update.clear();
        }
    }
    invalidate_newly_visible(before, 0, restored);
    tell_driver(hwnd, show ? top_level_change::Shown : top_level_change::Hidden);
    for (std::size_t i = 0; i < affected.size(); ++i) {
        if (find(affected[i]) && is_showing(affected[i]) != was_showing[i]) {
            send(affected[i], WM_SHOW, was_showing[i] ? 0 : 1, 0);
        }
    }
    if (!show && find(hwnd)) {
        if (focus_ && is_ancestor(hwnd, focus_))
            set_focus(0);
        if (active_ == hwnd)
            activate_next(hwnd);
    }
    return true;
}

bool WindowManager::enable_window(HWND hwnd, bool enable) {
    Window* w = find(hwnd);
    if (!w || hwnd == HWND_DESKTOP)
        return false;
    if (w->disabled() == !enable)
        return true;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        if (focus_ && is_ancestor(hwnd, focus_))
            set_focus(0);
        if (capture_ && is_ancestor(hwnd, capture_))
            set_capture(0);
    }
    tell_driver(hwnd, top_level_change::State);
    send(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return true;
}

void WindowManager::save_bits_under(Window& w, const gfx::Region& stale) {
    gfx::Framebuffer* screen = driver_->surface(HWND_DESKTOP);
    if (!screen)
        return;
    const Rect r = screen_rect(w.handle).intersect(Rect{0, 0, screen_.cx, screen_.cy});
    SavedBits saved{screen->save(r), gfx::Region(r)};
    saved.valid.subtract(stale);
    // Whatever beneath still waits for paint is not right in the framebuffer yet.
    for (const auto& [h, other] : windows_) {
        if (other->destroying || other->update.empty() || is_ancestor(w.handle, h))
            continue;
        gfx::Region pending = other->update;
        const Point o = to_screen(h, Point{0, 0});
        pending.translate(o.x, o.y);
        saved.valid.subtract(pending);
    }
    saved_bits_.insert_or_assign(w.handle, std::move(saved));
}

gfx::Region WindowManager::restore_saved_bits(HWND hwnd) {
    auto it = saved_bits_.find(hwnd);
    if (it == saved_bits_.end())
        return {};
    SavedBits saved = std::move(it->second);
    saved_bits_.erase(it);
    // Restore only where nothing above the window covers the area.
    gfx::Region where = saved.valid;
    const HWND top = top_level_of(hwnd);
    for (HWND above : top_level_windows()) {
        if (above == top)
            break;
        if (is_showing(above))
            where.subtract(screen_rect(above));
    }
    gfx::Framebuffer* screen = driver_->surface(HWND_DESKTOP);
    if (!where.empty() && screen)
        screen->restore(saved.bits, where);
    else
        where.clear();
    return where;
}

}  // namespace vwm
