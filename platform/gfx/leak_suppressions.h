// See leak_suppressions.cpp. Calling the anchor makes the linker keep that
// object (and the sanitizer hook in it) wherever fonts are used.
#pragma once

namespace vwm::gfx {
int leak_suppressions_anchor();
}  // namespace vwm::gfx
