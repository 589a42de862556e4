// A driver with no display: the screen stays in memory, input comes only
// from a script, and nothing ever waits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "drivers/screen/screen_driver.h"

namespace vwm {

class HeadlessDriver final : public ScreenDriver {
  public:
    explicit HeadlessDriver(Size screen) : ScreenDriver(screen) {}

    void poll_events(std::vector<InputEvent>& out) override;
    // Returns at once with a Wake event: there is no one to wait for.
    void wait_events(std::vector<InputEvent>& out) override;
    void wake() override {}
    void set_cursor(CursorShape shape) override;
    bool blocks() const override { return false; }

    // What the window manager asked for, for tests.
    std::size_t present_count() const { return presents_; }
    const std::string& last_title() const { return title_; }
    std::optional<CursorShape> last_cursor() const { return cursor_; }
    bool has_icon() const { return has_icon_; }

  private:
    void present_screen(const gfx::Framebuffer& screen, const gfx::Region& damage) override;
    void set_title(std::string_view utf8) override;
    void set_icon(const IconImage* icon) override;

    std::size_t presents_ = 0;
    std::string title_;
    std::optional<CursorShape> cursor_;
    bool has_icon_ = false;
};

}  // namespace vwm
