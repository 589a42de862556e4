// The X resources a desktop sets for its programs on the root window
// (RESOURCE_MANAGER), as far as we follow them: Xft.dpi, the resolution
// text should be made for.
#pragma once

#include <optional>
#include <string_view>

namespace vwm {

// The dots per inch that "Xft.dpi: N" sets, or nullopt when the resources
// say nothing usable (absent, not a number, outside 24..960).
std::optional<int> xft_dpi(std::string_view resources);

}  // namespace vwm
