// The host's resolution changed at run time (a Wayland surface went to an
// output of another scale, the desktop's Xft.dpi was set anew): text and
// every window are made for it, as a program that follows each monitor's
// resolution is told the new one with a rectangle that keeps its window's
// size on the screen.
#include <cmath>

#include "core/window_extra.h"
#include "core/window_manager.h"

namespace vwm {
namespace {

std::int32_t scaled(std::int32_t v, int to, int from) {
    return static_cast<std::int32_t>(std::lround(static_cast<double>(v) * to / from));
}

Rect scaled(const Rect& r, int to, int from) {
    return Rect{scaled(r.x, to, from), scaled(r.y, to, from), scaled(r.cx, to, from), scaled(r.cy, to, from)};
}

}  // namespace

void WindowManager::host_dpi_changed() {
    const Size old_screen = screen_;
    host_screen_changed();
    const int dpi = driver_->dpi();
    if (dpi == dpi_ || dpi <= 0)
        return;
    const int from = dpi_;
    dpi_ = dpi;
    if (font_source_) {
        if (auto font = font_source_(dpi)) {
            font_ = std::move(font);
            painting_.set_font(font_.get());
        }
    }
    std::vector<HWND> children;
    tree_.for_each([&](const Window& w) {
        if (w.handle != HWND_DESKTOP && w.parent != HWND_DESKTOP)
            children.push_back(w.handle);
    });
    // Children first, in their parents' units; then each top-level, whose
    // new size lays out its frame's parts again with the new metrics.
    for (HWND h : children) {
        if (Window* w = find(h))
            set_window_pos(h, 0, scaled(w->rect, dpi, from), SWP_MOVE | SWP_SIZE);
    }
    tree_.for_each([&](Window& w) {
        if (w.extra)
            w.extra->rescale(dpi, from);
    });
    const Size screen = screen_;
    for (HWND top : tree_.top_level_windows()) {
        Window* w = find(top);
        if (!w)
            continue;
        const Rect was = w->rect;
        Rect next;
        if (w->style & WS_MAXIMIZED) {
            next = work_area();
        } else {
            // The top-left corner stays where it was on the screen, the
            // screen itself perhaps scaled alike.
            const std::int32_t cx = scaled(was.cx, dpi, from);
            const std::int32_t cy = scaled(was.cy, dpi, from);
            const std::int32_t x = old_screen.cx > 0 ? scaled(was.x, screen.cx, old_screen.cx) : was.x;
            const std::int32_t below_top = old_screen.cy > 0
                                               ? scaled(old_screen.cy - was.top(), screen.cy, old_screen.cy)
                                               : old_screen.cy - was.top();
            next = Rect{x, screen.cy - below_top - cy, cx, cy};
        }
        set_window_pos(top, 0, next, SWP_MOVE | SWP_SIZE);
        w = find(top);
        if (!w)
            continue;
        if (w->rect.size() == was.size()) {
            // Its size stays (maximised): its parts are laid out again all the same.
            const MPARAM size = MPFROM2SHORT(static_cast<USHORT>(was.cx), static_cast<USHORT>(was.cy));
            send(top, WM_SIZE, size, size);
        }
        if (find(top))
            painting_.invalidate_window(top, true);
    }
}

}  // namespace vwm
