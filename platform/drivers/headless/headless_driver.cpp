/*
 * Reduces each request to what can be read back later: a count of presents, the last title and
 * cursor, and whether an icon was given; no pixels or icon pointer are kept.
 */
#include "drivers/headless/headless_driver.h"

namespace vwm {

void HeadlessDriver::present_screen(const gfx::Framebuffer&, const gfx::Region&) {
    ++presents_;
}

void HeadlessDriver::poll_events(std::vector<InputEvent>&) {}

void HeadlessDriver::wait_events(std::vector<InputEvent>& out) {
    out.push_back(InputEvent{});
}

void HeadlessDriver::set_title(std::string_view utf8) {
    title_ = std::string(utf8);
}

void HeadlessDriver::set_icon(const IconImage* icon) {
    has_icon_ = icon != nullptr;
}

void HeadlessDriver::set_cursor(CursorShape shape) {
    cursor_ = shape;
}

}  // namespace vwm
