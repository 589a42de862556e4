// The driver that shows the screen in a host window through SDL2's
// software window surface (no GL, no accelerated renderer: both cost far
// more start-up time and memory than this small screen is worth).
//
// At one host pixel per screen pixel, in a window exactly the screen's size,
// the screen's pixels are the window surface's own: drawing lands where SDL
// reads, and nothing is copied or held twice. Otherwise the screen has
// pixels of its own, scaled by a whole factor (or shrunk to fit a display
// too small for it) and centred in the window, with neutral bars around it
// when the window is larger. Pointer positions over the bars: motion and
// releases go to the nearest screen pixel, presses there are dropped
// (nothing on the screen was pressed).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "drivers/keys/alt_tap_detector.h"
#include "drivers/screen/screen_driver.h"
#include "drivers/sdl/letterbox.h"

struct SDL_Window;
struct SDL_Cursor;
struct SDL_Surface;
union SDL_Event;

namespace vwm {

class SdlDriver final : public ScreenDriver {
  public:
    // Largest host window side we create; past it the window surface alone
    // would take gigabytes.
    static constexpr int kMaxWindowSide = 16384;
    // The largest factor chosen when none is given.
    static constexpr int kMaxAutoScale = 8;
    static constexpr std::uint32_t kBarColor = 0x303030;

    // Opens the host window. `scale` fixes the factor (VWM_SCALE), and one
    // whose window (with the frame the host's window manager puts around
    // it) does not fit the usable display area is refused; without
    // it the largest factor whose window fits is taken, and recomputed when
    // the user resizes the window. A screen too large for the display even
    // at one is shown shrunk to fit, which is said once on stderr. On
    // failure returns nullptr with one line in *error (naming
    // VWM_DRIVER=headless when there is no display). One SdlDriver at a
    // time: it owns SDL's video subsystem.
    static std::unique_ptr<SdlDriver> open(Size screen, std::optional<int> scale, bool grab_keyboard,
                                           std::string* error);
    ~SdlDriver() override;
    SdlDriver(const SdlDriver&) = delete;
    SdlDriver& operator=(const SdlDriver&) = delete;

    void poll_events(std::vector<InputEvent>& out) override;
    void wait_events(std::vector<InputEvent>& out) override;
    void wake() override;  // safe from any thread
    void set_title(std::string_view utf8) override;
    void set_icon(const IconImage* icon) override;
    void set_cursor(CursorShape shape) override;
    bool blocks() const override { return true; }

    // For tests and diagnostics.
    const Letterbox& letterbox() const { return box_; }
    Size window_size() const { return window_size_; }
    std::uint32_t window_id() const;
    // The window surface's pixel as 0x00RRGGBB; nullopt outside the window.
    std::optional<std::uint32_t> host_pixel(Point host) const;
    // The host rectangles the last present() pushed to the window.
    const std::vector<HostRect>& last_update() const { return last_update_; }
    // True while the screen's pixels are the window surface's own.
    bool draws_into_window() const { return direct_; }
    // How often the window has been updated from the screen.
    std::size_t present_count() const { return presents_; }

  private:
    SdlDriver(Size screen, std::optional<int> fixed_scale);

    void present_screen(const gfx::Framebuffer& fb, const gfx::Region& damage) override;
    void handle(const SDL_Event& e, std::vector<InputEvent>& out, std::size_t first_new);
    // Takes the window surface, at open and whenever SDL replaces it (a new
    // window size): lays the screen out in it and places the screen's
    // pixels, in it or beside it, keeping them. False on failure.
    bool take_window_surface();
    void relayout();
    // Shows the whole screen and the bars.
    void redraw_all();
    void draw(const gfx::Framebuffer& fb, Rect on_screen);
    struct Span {
        int first = 0;
        int end = 0;
    };
    Span shrunk_span(int host, int limit) const;
    void build_shrunk_row(const gfx::Framebuffer& fb, int host_y);
    void fill(HostRect r, std::uint32_t color);
    // Pushes the rectangles to the host; a surface SDL no longer accepts is
    // taken again and everything redrawn.
    void update_window(const std::vector<HostRect>& rects);

    Size screen_;
    std::optional<int> fixed_scale_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    Size window_size_;
    Letterbox box_;
    std::uint32_t wake_event_ = 0;
    bool direct_ = false;     // the screen lives in the window surface
    bool presented_ = false;  // the core has shown the screen at least once
    bool needs_full_redraw_ = true;
    bool retaking_surface_ = false;
    int stale_window_events_ = 0;  // window events queued before the last full redraw
    std::size_t presents_ = 0;
    std::vector<HostRect> last_update_;
    std::vector<std::uint32_t> line_;  // one converted, scaled row
    std::vector<Span> shrunk_cols_;    // the screen columns each host column of a shrunk row shows
    std::vector<std::uint32_t> sums_;  // red, green, blue sums per screen column of that row
    AltTapDetector alt_;
    std::array<SDL_Cursor*, 6> cursors_{};
    std::optional<CursorShape> cursor_;
};

}  // namespace vwm
