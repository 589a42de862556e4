// The window table and tree: every window by handle, parents and children
// in z-order, and the questions asked of the tree (where is a window on the
// screen, which top-level holds it, is it showing, does it take input). It
// sends no messages and paints nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/geometry.h"
#include "core/window.h"
#include "vwm/wm.h"

namespace vwm {

class WindowTree {
  public:
    // The desktop (HWND_DESKTOP) covering the screen; `paint` gives it an
    // update region of all of it.
    WindowTree(const WindowClass* desktop_class, Size screen, bool paint);

    Window* find(HWND hwnd);
    const Window* find(HWND hwnd) const;
    // Takes a new window (its fields set, handle and parent excepted) under
    // `parent`, placed behind `insert_behind` (HWND_TOP, HWND_BOTTOM or a
    // sibling); returns its handle. Handles are never used twice.
    HWND add(std::unique_ptr<Window> w, HWND parent, HWND insert_behind);
    // Takes a window out of its parent's children; erase() then drops it
    // from the table (in between, find() no longer sees it if it is marked
    // as being destroyed).
    void detach(HWND hwnd);
    void erase(HWND hwnd);
    // Whether moving a window in its siblings' z-order would change it, and
    // the move itself (true if the order changed).
    bool restack_changes(HWND hwnd, HWND insert_behind) const;
    bool restack(HWND hwnd, HWND insert_behind);

    Rect screen_rect(HWND hwnd) const;
    Point to_screen(HWND hwnd, Point p) const;
    Point from_screen(HWND hwnd, Point p) const;
    // The window's ancestor that is a child of the desktop (itself if it is one).
    HWND top_level_of(HWND hwnd) const;
    HWND child_by_id(HWND parent, USHORT id) const;
    bool is_ancestor(HWND ancestor, HWND hwnd) const;
    // Visible, with every ancestor visible too.
    bool is_showing(HWND hwnd) const;
    // Enabled, with every ancestor enabled too.
    bool accepts_input(HWND hwnd) const;
    std::vector<HWND> top_level_windows() const;  // z-order, topmost first
    // The window and all its descendants, parents first.
    void subtree(HWND hwnd, std::vector<HWND>& out) const;
    // Every window that is not being destroyed, in no particular order.
    void for_each(const std::function<void(Window&)>& f);
    void for_each(const std::function<void(const Window&)>& f) const;

  private:
    // The siblings' order with the window moved; nullopt for no window.
    std::optional<std::vector<HWND>> order_after(HWND hwnd, HWND insert_behind) const;

    std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
    HWND next_hwnd_ = 0x00010001;
};

}  // namespace vwm
