// The part every driver that shows one screen shares: the screen's pixels,
// which every top-level window draws into, and the host window (if there is
// one) standing for the application, titled after the active window and
// showing the icon a frame asked for.
#pragma once

#include <string>
#include <string_view>

#include "core/display_driver.h"
#include "gfx/framebuffer.h"

namespace vwm {

class ScreenDriver : public DisplayDriver {
  public:
    // Throws std::bad_alloc when there is no memory for the screen.
    explicit ScreenDriver(Size screen);

    Hosting hosting() const final { return Hosting::Screen; }
    Size screen_size() const final { return screen_.size(); }
    gfx::Framebuffer* surface(HWND) final { return &screen_; }
    void present(HWND, const gfx::Region& damage) final { present_screen(screen_, damage); }
    void top_level_changed(const TopLevelState& state, std::uint32_t changes) final;

  protected:
    // Shows the damaged part of the screen.
    virtual void present_screen(const gfx::Framebuffer& screen, const gfx::Region& damage) = 0;
    // The host window's title and icon.
    virtual void set_title(std::string_view utf8) = 0;
    virtual void set_icon(const IconImage* icon) = 0;

  private:
    gfx::Framebuffer screen_;
    std::string title_;
};

}  // namespace vwm
