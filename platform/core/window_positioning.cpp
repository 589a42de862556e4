// Placing, showing, hiding and enabling windows, and the repainting that
// those changes cause: whatever a change newly exposes is invalidated, and
// nothing else.
#include <algorithm>

#include "core/window_manager.h"

namespace vwm {
// Works in a fixed order: validate, restack, move or size, show or hide, activate. Returns false,
// with nothing changed, for the desktop, an unknown window or an insert_behind that is not a
// sibling. If a message destroys the window during the move or size, the placement was still done
// and the answer is true.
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
        if (w->parent == HWND_DESKTOP && painting_.hosted() && new_rect.cx > 0 && new_rect.cy > 0) {
            // The host's nearest size, its top edge where it was asked for.
            const Size fit = driver_->top_level_size(hwnd, new_rect.size());
            // y is the bottom edge and grows upwards, so a taller fit must start lower. Asked for
            // y 100 and cy 50 with a fit of 60, y becomes 90 and the top stays at 150.
            new_rect.y -= fit.cy - new_rect.cy;
            new_rect.cx = fit.cx;
            new_rect.cy = fit.cy;
        }
    }
    const bool moved = new_rect.x != old_rect.x || new_rect.y != old_rect.y;
    const bool sized = new_rect.cx != old_rect.cx || new_rect.cy != old_rect.cy;
    const bool show = (flags & SWP_SHOW) && !w->visible();
    const bool hide = (flags & SWP_HIDE) && w->visible();

    if ((flags & SWP_ZORDER) && tree_.restack_changes(hwnd, insert_behind)) {
        if (w->visible()) {
            // The snapshot must predate the restack: comparing with it shows which areas came into
            // view.
            const auto before = painting_.snapshot_visible();
            tree_.restack(hwnd, insert_behind);
            painting_.invalidate_newly_visible(before, 0, gfx::Region());
        } else {
            tree_.restack(hwnd, insert_behind);
        }
        tell_driver(hwnd, top_level_change::Restacked);
    }

    if (moved || sized) {
        gfx::Region restored;
        gfx::Region stale;
        // The saved pixels go back while the window still has its old rectangle. stale is the part
        // of that rectangle they did not cover, and the saving at the new place is told of it.
        if (painting_.has_saved_bits(hwnd)) {
            restored = painting_.restore_saved_bits(hwnd);
            stale = gfx::Region(tree_.screen_rect(hwnd));
            stale.subtract(restored);
        }
        const auto before = painting_.snapshot_visible();
        w->rect = new_rect;
        ++accessible_generation_;  // parts are placed within their window: a size moves them
        // The host learns of it first: a host window's surface takes its new size.
        tell_driver(hwnd, (moved ? top_level_change::Moved : 0u) | (sized ? top_level_change::Sized : 0u));
        if (tree_.is_showing(hwnd)) {
            if (sized && w->cls && (w->cls->style & CS_SIZEREDRAW))
                painting_.invalidate_window(hwnd, true);
            painting_.invalidate_newly_visible(before, moved ? hwnd : 0, restored);
            if (w->saves_bits() && !painting_.hosted())
                painting_.save_bits_under(*w, stale);
        }
        if (sized) {
            send(hwnd, WM_SIZE,
                 MPFROM2SHORT(static_cast<USHORT>(old_rect.cx), static_cast<USHORT>(old_rect.cy)),
                 MPFROM2SHORT(static_cast<USHORT>(new_rect.cx), static_cast<USHORT>(new_rect.cy)));
        }
        // The procedure may have destroyed the window, so the pointer is fetched again after each
        // message.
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
    // Comes after the showing because only a top-level that is on the screen is activated; for a
    // child handle that is the top-level it sits in.
    if ((flags & SWP_ACTIVATE) && find(hwnd)) {
        const HWND top = tree_.top_level_of(hwnd);
        if (top && tree_.is_showing(top))
            activation_.activate(top);
    }
    return true;
}

bool WindowManager::show_window(HWND hwnd, bool show) {
    Window* w = find(hwnd);
    if (!w || hwnd == HWND_DESKTOP)
        return false;
    if (w->visible() == show)
        return true;
    // When hiding, saved bits are put back before the snapshot, and the region they restored is
    // handed to the invalidation below.
    const gfx::Region restored = show ? gfx::Region() : painting_.restore_saved_bits(hwnd);
    const auto before = painting_.snapshot_visible();
    // WM_SHOW goes to every window of the subtree whose showing on the
    // screen changes, parents first.
    std::vector<HWND> affected;
    tree_.subtree(hwnd, affected);
    std::vector<bool> was_showing;
    // Showing differs from WS_VISIBLE: a visible child of a hidden frame is not showing. Showing a
    // frame with one visible and one hidden child sends WM_SHOW to the frame and the visible child
    // only.
    for (HWND h : affected)
        was_showing.push_back(tree_.is_showing(h));
    if (show) {
        w->style |= WS_VISIBLE;
        // A host restores what its windows uncover by itself.
        if (w->saves_bits() && tree_.is_showing(hwnd) && !painting_.hosted())
            painting_.save_bits_under(*w, gfx::Region());
    } else {
        w->style &= ~WS_VISIBLE;
        std::vector<HWND> hidden;
        tree_.subtree(hwnd, hidden);
        // A hidden window must not keep an update region waiting to be painted.
        for (HWND h : hidden) {
            if (Window* x = find(h))
                x->update.clear();
        }
    }
    painting_.invalidate_newly_visible(before, 0, restored);
    tell_driver(hwnd, show ? top_level_change::Shown : top_level_change::Hidden);
    tell_accessibility(hwnd, show ? accessible_change::Shown : accessible_change::Hidden);
    for (std::size_t i = 0; i < affected.size(); ++i) {
        // An earlier WM_SHOW in this loop may have destroyed a window or changed its visibility,
        // so both are checked again; a window back in its former state gets no message.
        if (find(affected[i]) && tree_.is_showing(affected[i]) != was_showing[i]) {
            send(affected[i], WM_SHOW, was_showing[i] ? 0 : 1, 0);
        }
    }
    if (!show && find(hwnd)) {
        // Focus inside the hidden window is cleared before another window is activated.
        if (activation_.focus() && tree_.is_ancestor(hwnd, activation_.focus()))
            activation_.set_focus(0);
        if (activation_.active() == hwnd)
            activation_.activate_next(hwnd);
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
        // Focus and capture inside the disabled window are released; enabling it later does not
        // give them back.
        if (activation_.focus() && tree_.is_ancestor(hwnd, activation_.focus()))
            activation_.set_focus(0);
        if (activation_.capture() && tree_.is_ancestor(hwnd, activation_.capture()))
            activation_.set_capture(0);
    }
    tell_driver(hwnd, top_level_change::State);
    tell_accessibility(hwnd, accessible_change::State);
    send(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return true;
}

}  // namespace vwm
