/*
 * Holds the shared screen and passes presents, titles and icons on to the concrete driver's hooks.
 * Until there is a screen, presents are dropped; title and icon changes still go through.
 */
#include "drivers/screen/screen_driver.h"

#include <algorithm>
#include <utility>

namespace vwm {
namespace {

// The size a framebuffer for `screen` gets.
Size framebuffer_size(Size screen) {
    // A negative side becomes 0 and a side beyond kMaxSide is cut to it.
    return Size{std::clamp(screen.cx, 0, gfx::Framebuffer::kMaxSide),
                std::clamp(screen.cy, 0, gfx::Framebuffer::kMaxSide)};
}

}  // namespace

ScreenDriver::ScreenDriver(Size screen) : size_(framebuffer_size(screen)), screen_(std::in_place, screen) {}

ScreenDriver::ScreenDriver(Size screen, ScreenLater) : size_(framebuffer_size(screen)) {}

void ScreenDriver::replace_screen(gfx::Framebuffer fb) {
    // Must come before emplace, which destroys the old framebuffer and its pending damage.
    if (screen_)
        fb.add_damage(screen_->take_damage());
    screen_.emplace(std::move(fb));
}

void ScreenDriver::present(HWND, const gfx::Region& damage) {
    if (screen_)
        present_screen(*screen_, damage);
}

void ScreenDriver::top_level_changed(const TopLevelState& state, std::uint32_t changes) {
    // Titles equal to the last one set are skipped; icons are not compared.
    if (state.active && (changes & (top_level_change::Activated | top_level_change::Text)) &&
        state.title != title_) {
        title_ = state.title;
        set_title(title_);
    }
    // The host window wears the icon of the frame the user works in.
    if (state.active && state.icon && (changes & (top_level_change::Activated | top_level_change::Icon)))
        set_icon(state.icon);
}

}  // namespace vwm
