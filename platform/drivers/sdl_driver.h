// The driver that shows the screen in a host window through SDL2's
// software window surface (no GL, no accelerated renderer: both cost far
// more start-up time and memory than this small screen is worth).
//
// The screen is scaled by a whole factor and centred in the window, with
// neutral bars around it when the window is larger. Pointer positions over
// the bars: motion and releases go to the nearest screen pixel, presses
// there are dropped (nothing on the screen was pressed).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "drivers/alt_tap_detector.h"
#include "drivers/letterbox.h"
#include "drivers/screen_driver.h"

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

    // Opens the host window. `scale` fixes the factor (VWM_SCALE); without
    // it the largest factor whose window fits the usable display area is
    // taken, and recomputed when the user resizes the window. On failure
    // returns nullptr with one line in *error naming VWM_DRIVER=headless.
    // One SdlDriver at a time: it owns SDL's video subsystem.
    static std::unique_ptr<SdlDriver> open(Size screen, std::optional<int> scale, bool grab_keyboard,
                                           std::string* error);
    ~SdlDriver() override;
    SdlDriver(const SdlDriver&) = delete;
    SdlDriver& operator=(const SdlDriver&) = delete;

    // Keeps a pointer to `fb` to redraw the window on expose or resize, so
    // the framebuffer must outlive the driver.
    void present_screen(const gfx::Framebuffer& fb, const gfx::Region& damage) override;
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

  private:
    SdlDriver(Size screen, std::optional<int> fixed_scale);

    void handle(const SDL_Event& e, std::vector<InputEvent>& out, std::size_t first_new);
    // Re-reads the window surface (SDL replaces it on resize); a new size
    // relays the screen out and asks for a full redraw. False on failure.
    bool refresh_surface();
    void relayout();
    void redraw_all();
    void draw(const gfx::Framebuffer& fb, Rect on_screen);
    void fill(HostRect r, std::uint32_t color);

    Size screen_;
    std::optional<int> fixed_scale_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    Size window_size_;
    Letterbox box_;
    std::uint32_t wake_event_ = 0;
    const gfx::Framebuffer* last_fb_ = nullptr;
    bool needs_full_redraw_ = true;
    std::vector<HostRect> last_update_;
    std::vector<std::uint32_t> line_;  // one converted, scaled row
    AltTapDetector alt_;
    std::array<SDL_Cursor*, 6> cursors_{};
    std::optional<CursorShape> cursor_;
};

}  // namespace vwm
