// The narrow interface between the window manager and whatever shows its
// screen. The core knows no display library; drivers plug in beneath it.
#pragma once

#include <string_view>
#include <vector>

#include "core/cursor_shape.h"
#include "core/input_event.h"

namespace vwm {
namespace gfx {
class Framebuffer;
class Region;
}  // namespace gfx
struct IconImage;

class DisplayDriver {
  public:
    virtual ~DisplayDriver() = default;

    // Shows the damaged part of the screen.
    virtual void present(const gfx::Framebuffer& fb, const gfx::Region& damage) = 0;
    // Appends whatever input is waiting; never blocks.
    virtual void poll_events(std::vector<InputEvent>& out) = 0;
    // Blocks until at least one event has arrived or wake() was called.
    virtual void wait_events(std::vector<InputEvent>& out) = 0;
    // Interrupts a wait_events in progress (or the next one).
    virtual void wake() = 0;
    virtual void set_title(std::string_view utf8) = 0;
    virtual void set_icon(const IconImage* icon) = 0;
    virtual void set_cursor(CursorShape shape) = 0;
    // False for drivers that never sleep (headless): waiting there would hang.
    virtual bool blocks() const = 0;
};

}  // namespace vwm
