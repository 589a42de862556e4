// The part every driver that shows one screen shares: the screen's pixels,
// which every top-level window draws into, and the host window (if there is
// one) standing for the application, titled after the active window and
// showing the icon a frame asked for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "display/display_driver.h"
#include "gfx/framebuffer.h"

namespace vwm {

class ScreenDriver : public DisplayDriver {
  public:
    // Owns the screen's pixels. Throws std::bad_alloc when there is no
    // memory for the screen.
    explicit ScreenDriver(Size screen);

    Hosting hosting() const final { return Hosting::Screen; }
    Size screen_size() const final { return size_; }
    // The screen may move to other memory between calls (see replace_screen).
    gfx::Framebuffer* surface(HWND) final { return screen_ ? &*screen_ : nullptr; }
    void present(HWND, const gfx::Region& damage) final;
    void top_level_changed(const TopLevelState& state, std::uint32_t changes) final;

  protected:
    // For a driver that places the screen itself (in its host's memory, say):
    // there is no screen until replace_screen() gives one.
    struct ScreenLater {};
    ScreenDriver(Size screen, ScreenLater);

    // Puts `fb` (the screen's size, its pixels already in place) where the
    // screen was; the damage not yet presented goes along to it. surface()
    // keeps giving the same object, so a painter holding it draws on into
    // the new pixels.
    void replace_screen(gfx::Framebuffer fb);

    // Shows the damaged part of the screen.
    virtual void present_screen(const gfx::Framebuffer& screen, const gfx::Region& damage) = 0;
    // The host window's title and icon.
    virtual void set_title(std::string_view utf8) = 0;
    virtual void set_icon(const IconImage* icon) = 0;

  private:
    Size size_;
    std::optional<gfx::Framebuffer> screen_;
    std::string title_;
};

}  // namespace vwm
