/*
 * Works out what can be seen of each window, records what needs repainting and hands out painters
 * clipped to it. invalidate() adds to a window's update region, find_paint_candidate() finds such
 * a window, begin_paint() opens a session for it, painter() draws into the driver's surface,
 * end_paint() validates, and flush() presents the damage. Update regions are in window
 * coordinates, session clips in screen coordinates, and drawing is relative to the surface, which
 * is the whole screen or one hosted top-level. Saved bits spare the windows beneath a repaint.
 */
#include "core/painting.h"

#include <algorithm>

#include "gfx/system_colors.h"

namespace vwm {
namespace {

// The colour indices WinFillRect understands; 0 is the window background.
std::optional<gfx::Color> color_from_index(LONG index) {
    static constexpr gfx::Color kTable[] = {
        0x000000, 0x2850A0, 0xB03030, 0xB04880, 0x3C8C3C, 0x3C9CA8, 0xD8C040, 0x606060,
        0x404040, 0x18306C, 0x6C1C1C, 0x6C2850, 0x245424, 0x245C64, 0x806020, 0xC8C8C8,
    };
    if (index == CLR_BACKGROUND)
        return gfx::sys_color(gfx::SysColor::WindowBackground);
    // The table has sixteen entries and the background was answered above, so 1 to 15 are valid;
    // 16 gives nullopt, which makes fill_rect() fail.
    if (index > 0 && index < static_cast<LONG>(std::size(kTable)))
        return kTable[index];
    return std::nullopt;
}

}  // namespace

Painting::Painting(WindowTree& tree, DisplayDriver& driver, const gfx::Font* font)
    : tree_(tree),
      driver_(driver),
      font_(font),
      screen_(driver.screen_size()),
      hosted_(driver.hosting() == Hosting::TopLevels) {}

void Painting::forget(HWND hwnd) {
    // Open sessions go with the window, so their handles are unknown to painter() and end_paint()
    // from here on.
    std::erase_if(paints_, [hwnd](const auto& kv) { return kv.second.hwnd == hwnd; });
    saved_bits_.erase(hwnd);
}

// Starts from the window's rectangle in screen coordinates and only takes away from it. A window
// spanning x 0 to 100, with a visible sibling above it from x 60 on, keeps 0 to 60.
gfx::Region Painting::visible_region(HWND hwnd) const {
    if (!tree_.is_showing(hwnd))
        return {};
    const HWND top = tree_.top_level_of(hwnd);
    if (hosted_ && !top)
        return {};  // the host's desktop
    gfx::Region vis(tree_.screen_rect(hwnd));
    // On one screen everything ends at the screen's edge; a host window
    // ends at its own.
    vis.intersect(hosted_ ? tree_.screen_rect(top) : Rect{0, 0, screen_.cx, screen_.cy});
    // Clip by every ancestor and by the siblings above the window and above
    // each of its ancestors. Host windows do not clip one another: the
    // host shows whichever is on top.
    for (const Window* w = find(hwnd); w && w->handle != HWND_DESKTOP; w = find(w->parent)) {
        const Window* parent = find(w->parent);
        if (!parent || (hosted_ && parent->handle == HWND_DESKTOP))
            break;
        if (parent->handle != HWND_DESKTOP)
            vis.intersect(tree_.screen_rect(parent->handle));
        // Children are listed topmost first, so only those before this window can cover it.
        for (HWND sib : parent->children) {
            if (sib == w->handle)
                break;
            const Window* s = find(sib);
            if (s && s->visible())
                vis.subtract(tree_.screen_rect(sib));
        }
    }
    const Window* self = find(hwnd);
    if (self && self->clips_children()) {
        for (HWND c : self->children) {
            const Window* child = find(c);
            if (child && child->visible())
                vis.subtract(tree_.screen_rect(c));
        }
    }
    return vis;
}

// Pairs the pixels with the screen position of their origin; subtracting that origin turns a
// screen position into a surface one. The framebuffer may be null, which callers have to check.
Painting::SurfaceView Painting::surface_of(HWND hwnd) const {
    if (!hosted_)
        return SurfaceView{driver_.surface(HWND_DESKTOP), Point{0, 0}};
    const HWND top = tree_.top_level_of(hwnd);
    if (!top)
        return SurfaceView{};
    const Rect r = tree_.screen_rect(top);
    return SurfaceView{driver_.surface(top), Point{r.x, r.y}};
}

// Relative to the surface, the region of a hosted window stays the same when its top-level moves:
// a child at screen x 130 in a top-level at x 100 is at 30 before and after.
gfx::Region Painting::surface_visible_region(HWND hwnd) const {
    gfx::Region vis = visible_region(hwnd);
    if (hosted_ && !vis.empty()) {
        const Point origin = surface_of(hwnd).origin;
        vis.translate(-origin.x, -origin.y);
    }
    return vis;
}

// Takes the area in the window's own coordinates and records only the part that is visible now.
// What is covered is left to invalidate_newly_visible() when it comes into view.
void Painting::invalidate(HWND hwnd, const gfx::Region& area, bool include_children) {
    Window* w = find(hwnd);
    if (!w || !tree_.is_showing(hwnd) || area.empty())
        return;
    const Point origin = tree_.to_screen(hwnd, Point{0, 0});
    gfx::Region screen_area = area;
    screen_area.translate(origin.x, origin.y);
    gfx::Region vis = visible_region(hwnd);
    vis.intersect(screen_area);
    if (!vis.empty()) {
        // Saved bits under a window above are no longer right where this
        // window is about to repaint.
        for (auto& [saver, saved] : saved_bits_) {
            // Descendants of the saving window are passed over: they draw on top of the saved
            // pixels, not among them.
            if (!tree_.is_ancestor(saver, hwnd))
                saved.valid.subtract(vis);
        }
        vis.translate(-origin.x, -origin.y);
        w->update.unite(vis);
    }
    if (!include_children)
        return;
    for (HWND c : std::vector<HWND>(w->children)) {
        const Window* child = find(c);
        if (!child || !child->visible())
            continue;
        // The child gets the requested area, not the parent's visible part, from which a parent
        // that clips its children has already cut them out. For a child at x 20, an area starting
        // at x 30 starts at 10.
        gfx::Region sub = area;
        sub.translate(-child->rect.x, -child->rect.y);
        sub.intersect(child->local_rect());
        invalidate(c, sub, true);
    }
}

void Painting::invalidate_window(HWND hwnd, bool include_children) {
    const Window* w = find(hwnd);
    if (w)
        invalidate(hwnd, gfx::Region(w->local_rect()), include_children);
}

bool Painting::needs_paint(HWND hwnd) const {
    const Window* w = find(hwnd);
    return w && !w->update.empty() && tree_.is_showing(hwnd);
}

HWND Painting::find_paint_candidate() const {
    // Parents before their children, so that a child is painted over its
    // parent's background.
    std::vector<HWND> stack{HWND_DESKTOP};
    while (!stack.empty()) {
        const HWND h = stack.back();
        stack.pop_back();
        const Window* w = find(h);
        if (!w || !w->visible())
            continue;
        if (!w->update.empty())
            return h;
        // The bottommost child is pushed last and so comes off the stack first, which paints
        // siblings from bottom to top.
        for (HWND c : w->children)
            stack.push_back(c);
    }
    return 0;
}

HPS Painting::begin_paint(HWND hwnd, RECTL* update) {
    Window* w = find(hwnd);
    if (!w)
        return 0;
    PaintSession session;
    session.hwnd = hwnd;
    // The update region is copied here and cleared only by end_paint(), which takes away just this
    // copy. If it spans x 0 to 50 and painting invalidates 50 to 80, that new part survives for
    // the next WM_PAINT.
    session.validated = w->update;
    const Point origin = tree_.to_screen(hwnd, Point{0, 0});
    gfx::Region clip = w->update;
    clip.translate(origin.x, origin.y);
    // The window may have been covered since it was invalidated, so the clip is cut to what is
    // visible now. It may end up empty; the session is opened all the same.
    clip.intersect(visible_region(hwnd));
    session.clip = clip;
    if (update) {
        gfx::Region local = clip;
        local.translate(-origin.x, -origin.y);
        // The caller gets one bounding rectangle, while drawing stays clipped to the exact region.
        const Rect b = local.empty() ? Rect{} : local.bounds();
        *update = RECTL{b.x, b.y, b.right(), b.top()};
    }
    const HPS hps = next_hps_++;
    paints_.emplace(hps, std::move(session));
    return hps;
}

// False only for a handle that is not open; a window that went away during painting still counts
// as success.
bool Painting::end_paint(HPS hps) {
    auto it = paints_.find(hps);
    if (it == paints_.end())
        return false;
    PaintSession session = std::move(it->second);
    paints_.erase(it);
    Window* w = find(session.hwnd);
    if (!w)
        return true;
    w->update.subtract(session.validated);
    // A parent that does not clip its children may have painted over them.
    if (!w->clips_children() && !session.clip.empty()) {
        const Point origin = tree_.to_screen(session.hwnd, Point{0, 0});
        for (HWND c : std::vector<HWND>(w->children)) {
            const Window* child = find(c);
            if (!child || !child->visible())
                continue;
            gfx::Region sub = session.clip;
            // The clip is in screen coordinates, so both offsets come off: with the window at x
            // 100 and the child at 20 inside it, screen x 130 becomes 10.
            sub.translate(-origin.x - child->rect.x, -origin.y - child->rect.y);
            sub.intersect(child->local_rect());
            invalidate(c, sub, true);
        }
    }
    return true;
}

std::optional<gfx::Painter> Painting::painter(HPS hps) {
    auto it = paints_.find(hps);
    if (it == paints_.end())
        return std::nullopt;
    SurfaceView surface = surface_of(it->second.hwnd);
    if (!surface.fb)
        return std::nullopt;
    gfx::Region clip = it->second.clip;
    clip.translate(-surface.origin.x, -surface.origin.y);
    // The driver may hand out other pixels to draw into (the host still
    // reads the last ones): the surface is asked for again after it.
    driver_.prepare_to_draw(hosted_ ? tree_.top_level_of(it->second.hwnd) : HWND_DESKTOP, clip);
    surface = surface_of(it->second.hwnd);
    if (!surface.fb)
        return std::nullopt;
    const Point origin = tree_.to_screen(it->second.hwnd, Point{0, 0});
    // The painter's origin is the window's corner on the surface: a window at screen x 150 in a
    // hosted top-level at 100 draws from 50, while on a single screen it stays at 150.
    return gfx::Painter(*surface.fb, std::move(clip),
                        Point{origin.x - surface.origin.x, origin.y - surface.origin.y}, font_);
}

bool Painting::fill_rect(HPS hps, const RECTL& rect, LONG color) {
    const auto rgb = color_from_index(color);
    auto p = painter(hps);
    if (!rgb || !p)
        return false;
    p->fill_rect(Rect::from_edges(rect.xLeft, rect.yBottom, rect.xRight, rect.yTop), *rgb);
    return true;
}

// The message loop calls this before it polls for input and again before it blocks, so that
// finished drawing does not stay unseen while it sleeps.
void Painting::flush() {
    if (!hosted_) {
        if (gfx::Framebuffer* screen = driver_.surface(HWND_DESKTOP)) {
            gfx::Region damage = screen->take_damage();
            if (!damage.empty())
                driver_.present(HWND_DESKTOP, damage);
        }
        return;
    }
    for (HWND top : tree_.top_level_windows()) {
        gfx::Framebuffer* surface = driver_.surface(top);
        if (!surface)
            continue;
        gfx::Region damage = surface->take_damage();
        if (!damage.empty())
            driver_.present(top, damage);
    }
}

// A composed picture lives in one buffer that each such call fills anew, and a changed screen size
// replaces the buffer, so the reference should not be kept across calls.
const gfx::Framebuffer& Painting::screen() {
    if (!hosted_) {
        if (const gfx::Framebuffer* screen = driver_.surface(HWND_DESKTOP))
            return *screen;
    }
    // The platform's windows as one screen would show them: bottom to top
    // over the desktop colour.
    if (!composed_ || composed_->size() != screen_)
        composed_ = std::make_unique<gfx::Framebuffer>(screen_);
    composed_->fill(composed_->bounds(), gfx::sys_color(gfx::SysColor::Desktop));
    const std::vector<HWND> order = tree_.top_level_windows();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Window* w = find(*it);
        const gfx::Framebuffer* surface = hosted_ ? driver_.surface(*it) : nullptr;
        if (!w || !w->visible() || !surface)
            continue;
        const Rect r = tree_.screen_rect(*it);
        gfx::SavedBits bits = surface->save(surface->bounds());
        // The bits were saved at the surface's own origin; the new rectangle places them where the
        // window stands on the screen.
        bits.where = r;
        composed_->restore(bits, gfx::Region(r));
    }
    composed_->take_damage();
    return *composed_;
}

// Taken before windows change, for invalidate_newly_visible() to compare with afterwards.
std::map<HWND, gfx::Region> Painting::snapshot_visible() const {
    std::map<HWND, gfx::Region> out;
    tree_.for_each([&](const Window& w) { out.emplace(w.handle, surface_visible_region(w.handle)); });
    return out;
}

// Repaints what each window shows now but did not show before: visible from x 0 to 60 then and 0
// to 100 now, it repaints 60 to 100. Windows in the moved subtree repaint all they show, since
// their old pixels lie elsewhere.
void Painting::invalidate_newly_visible(const std::map<HWND, gfx::Region>& before, HWND moved_subtree,
                                        const gfx::Region& restored) {
    std::vector<HWND> moved;
    // A host window moves with its pixels: nothing in it needs repainting.
    if (moved_subtree && !(hosted_ && find(moved_subtree) && find(moved_subtree)->parent == HWND_DESKTOP))
        tree_.subtree(moved_subtree, moved);
    tree_.for_each([&](Window& w) {
        const HWND hwnd = w.handle;
        // Compared where the window's pixels are kept: its surface.
        gfx::Region now = surface_visible_region(hwnd);
        if (now.empty())
            return;
        if (std::find(moved.begin(), moved.end(), hwnd) == moved.end()) {
            if (auto it = before.find(hwnd); it != before.end())
                now.subtract(it->second);
            now.subtract(restored);
        }
        if (now.empty())
            return;
        const Point origin = tree_.to_screen(hwnd, Point{0, 0});
        const Point surface = surface_of(hwnd).origin;
        // From surface to window coordinates by way of the screen: x 30 on a surface at 100 is
        // screen x 130, which is 20 in a window at 110.
        now.translate(surface.x - origin.x, surface.y - origin.y);
        invalidate(hwnd, now, false);
    });
}

// Has to run while the framebuffer still shows what lies beneath the window. The caller names in
// `stale` the screen area whose pixels are already out of date.
void Painting::save_bits_under(const Window& w, const gfx::Region& stale) {
    gfx::Framebuffer* screen = driver_.surface(HWND_DESKTOP);
    if (!screen)
        return;
    const Rect r = tree_.screen_rect(w.handle).intersect(Rect{0, 0, screen_.cx, screen_.cy});
    SavedBits saved{screen->save(r), gfx::Region(r)};
    saved.valid.subtract(stale);
    // Whatever beneath still waits for paint is not right in the framebuffer yet.
    tree_.for_each([&](const Window& other) {
        if (other.update.empty() || tree_.is_ancestor(w.handle, other.handle))
            return;
        gfx::Region pending = other.update;
        const Point o = tree_.to_screen(other.handle, Point{0, 0});
        pending.translate(o.x, o.y);
        saved.valid.subtract(pending);
    });
    saved_bits_.insert_or_assign(w.handle, std::move(saved));
}

// The saved bits are used up even if nothing can be restored. The returned screen region tells the
// caller which part needs no repainting; it is empty if no pixels were put back.
gfx::Region Painting::restore_saved_bits(HWND hwnd) {
    auto it = saved_bits_.find(hwnd);
    if (it == saved_bits_.end())
        return {};
    SavedBits saved = std::move(it->second);
    saved_bits_.erase(it);
    // Restore only where nothing above the window covers the area.
    gfx::Region where = saved.valid;
    const HWND top = tree_.top_level_of(hwnd);
    // Top-levels come topmost first, so the walk ends at the window's own.
    for (HWND above : tree_.top_level_windows()) {
        if (above == top)
            break;
        if (tree_.is_showing(above))
            where.subtract(tree_.screen_rect(above));
    }
    gfx::Framebuffer* screen = driver_.surface(HWND_DESKTOP);
    if (!where.empty() && screen)
        screen->restore(saved.bits, where);
    else
        where.clear();
    return where;
}

}  // namespace vwm
