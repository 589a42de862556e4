// Painting and update regions: what each window shows of itself (its
// visible region), what needs painting (update regions, invalidated exactly
// for what a change exposes), the presentation spaces windows paint through,
// the surfaces they paint into, the pixels kept under windows that save
// what they cover, and the hand-over of damage to the driver. It sends no
// messages: WM_PAINT is generated from it by the message loop.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/window_tree.h"
#include "display/display_driver.h"
#include "gfx/font.h"
#include "gfx/framebuffer.h"
#include "gfx/painter.h"
#include "gfx/region.h"
#include "gfx/saved_bits.h"

namespace vwm {

class Painting {
  public:
    Painting(WindowTree& tree, DisplayDriver& driver, const gfx::Font* font);
    // The system font was made anew (the resolution changed).
    void set_font(const gfx::Font* font) { font_ = font; }
    // The host's screen took a new size.
    void set_screen(Size screen) { screen_ = screen; }

    // Each top-level window is a window of the host, with no desktop of ours.
    bool hosted() const { return hosted_; }

    gfx::Region visible_region(HWND hwnd) const;  // screen coordinates
    // The surface a window draws into and the screen position of its origin.
    struct SurfaceView {
        gfx::Framebuffer* fb = nullptr;
        Point origin;
    };
    SurfaceView surface_of(HWND hwnd) const;
    // visible_region() in the coordinates of the window's surface.
    gfx::Region surface_visible_region(HWND hwnd) const;

    void invalidate(HWND hwnd, const gfx::Region& area, bool include_children = true);
    void invalidate_window(HWND hwnd, bool include_children = true);
    bool needs_paint(HWND hwnd) const;
    // The window the next WM_PAINT is for (parents before children), 0 if none.
    HWND find_paint_candidate() const;
    // Some window would get a WM_PAINT if the queue were empty.
    bool has_paint_pending() const { return find_paint_candidate() != 0; }

    HPS begin_paint(HWND hwnd, RECTL* update);
    bool end_paint(HPS hps);
    bool fill_rect(HPS hps, const RECTL& rect, LONG color);
    // A painter for a presentation space obtained from begin_paint.
    std::optional<gfx::Painter> painter(HPS hps);
    // Pushes the damaged part of every surface to the driver.
    void flush();
    // The screen as the user sees the platform's windows on it.
    const gfx::Framebuffer& screen();

    // What every window shows, kept before a change...
    std::map<HWND, gfx::Region> snapshot_visible() const;
    // ...and after it: invalidates in every window what it shows now and
    // did not before: all of it for the windows of moved_subtree, minus
    // what `restored` put back.
    void invalidate_newly_visible(const std::map<HWND, gfx::Region>& before, HWND moved_subtree,
                                  const gfx::Region& restored);

    // Keeps the pixels under a window that saves what it covers; `stale`
    // is known not to be right on the screen.
    void save_bits_under(const Window& w, const gfx::Region& stale);
    bool has_saved_bits(HWND hwnd) const { return saved_bits_.count(hwnd) != 0; }
    // Puts back what a window that saves bits covered; returns the restored area.
    gfx::Region restore_saved_bits(HWND hwnd);
    // A window went away: its presentation spaces and saved pixels too.
    void forget(HWND hwnd);

  private:
    struct PaintSession {
        HWND hwnd = 0;
        gfx::Region clip;       // screen coordinates
        gfx::Region validated;  // window coordinates, removed from the update region at the end
    };
    struct SavedBits {
        gfx::SavedBits bits;
        gfx::Region valid;  // screen area where the saved pixels are still right
    };

    Window* find(HWND hwnd) { return tree_.find(hwnd); }
    const Window* find(HWND hwnd) const { return tree_.find(hwnd); }

    WindowTree& tree_;
    DisplayDriver& driver_;
    const gfx::Font* font_;
    Size screen_;
    bool hosted_;
    std::unordered_map<HPS, PaintSession> paints_;
    HPS next_hps_ = 0x0C000001;
    std::map<HWND, SavedBits> saved_bits_;
    std::unique_ptr<gfx::Framebuffer> composed_;  // screen() of a hosting driver
};

}  // namespace vwm
