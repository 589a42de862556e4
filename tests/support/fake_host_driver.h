// A driver that hosts each top-level window, as a desktop's display would,
// without any display: it keeps a surface per top-level (resized keeping
// the pixels at the same window coordinates), records every change the
// core tells it, and never blocks. Host events are injected by the test.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/display_driver.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"

namespace vwm::test {

class FakeHostDriver final : public DisplayDriver {
  public:
    struct Change {
        TopLevelState state;
        std::uint32_t changes = 0;
    };

    explicit FakeHostDriver(Size screen, Rect work_area) : screen_(screen), work_area_(work_area) {}

    Hosting hosting() const override { return Hosting::TopLevels; }
    Size screen_size() const override { return screen_; }
    Rect work_area() const override { return work_area_; }
    int dpi() const override { return dpi_; }
    // The host's resolution changes (the core hears it through HostDpi).
    void set_dpi(int dpi) { dpi_ = dpi; }
    gfx::Framebuffer* surface(HWND top_level) override;
    void present(HWND top_level, const gfx::Region& damage) override;
    void prepare_to_draw(HWND top_level, const gfx::Region& area) override {
        announced[top_level].unite(area);
    }
    void top_level_changed(const TopLevelState& state, std::uint32_t changes) override;
    void set_capture(HWND top_level) override { captures.push_back(top_level); }
    void set_cursor(CursorShape) override {}
    void poll_events(std::vector<InputEvent>& out) override {
        out.insert(out.end(), incoming.begin(), incoming.end());
        incoming.clear();
    }
    void wait_events(std::vector<InputEvent>& out) override { out.push_back(InputEvent{}); }
    void wake() override {}
    bool blocks() const override { return false; }
    // The host's screen changes, as a monitor switched or resized would.
    void set_screen(Size screen, Rect work_area) {
        screen_ = screen;
        work_area_ = work_area;
    }

    // Input as the host delivers it, taken at the window manager's next look for input.
    std::vector<InputEvent> incoming;
    // Every change told, in order; the changes told for one window.
    std::vector<Change> log;
    std::vector<std::uint32_t> changes_for(HWND hwnd) const;
    // The latest state told for a window.
    const TopLevelState* state(HWND hwnd) const;
    // What was presented of each window, in its surface's coordinates.
    std::map<HWND, gfx::Region> presented;
    std::vector<HWND> captures;
    // Where the core said it would draw before drawing, since its last
    // present; and what it presented outside that (drawn unannounced).
    std::map<HWND, gfx::Region> announced;
    std::map<HWND, gfx::Region> unannounced;

  private:
    Size screen_;
    Rect work_area_;
    int dpi_ = 96;
    std::map<HWND, std::unique_ptr<gfx::Framebuffer>> surfaces_;
};

// "Created|Shown", for messages.
std::string change_names(std::uint32_t changes);

}  // namespace vwm::test
