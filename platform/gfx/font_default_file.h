// The default font without fontconfig. Loading fontconfig's configuration
// and its cache of every installed font takes milliseconds and a megabyte
// at each start, only to name a file the font's package always puts in the
// same place. The default family is looked for there first; any other
// pattern, or a system where the file is elsewhere, goes through
// fontconfig as before.
#pragma once

#include <optional>

#include "gfx/font_locator.h"

namespace vwm::gfx {

// The file for `request` when its pattern is exactly `default_family` (no
// size, style or other property) and that family's file is where its
// package installs it; nullopt otherwise. Only the file's presence is
// checked: the caller still loads and checks the face.
std::optional<FontLocation> default_font_location(const FontRequest& request,
                                                  std::string_view default_family);

}  // namespace vwm::gfx
