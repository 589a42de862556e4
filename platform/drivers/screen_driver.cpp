#include "drivers/screen_driver.h"

namespace vwm {

ScreenDriver::ScreenDriver(Size screen) : screen_(screen) {}

void ScreenDriver::top_level_changed(const TopLevelState& state, std::uint32_t changes) {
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
