// Whether a PNG picture of the icon (vrc --icon-png, an installed icon)
// shows the icon resource: each icon pixel a square of whole pixels, in its
// own colour where it is opaque, clear where it is transparent.
#pragma once

#include <gtest/gtest.h>

#include "base/icon_image.h"
#include "gfx/png_reader.h"

namespace vwm::test {

// Fails when the picture is no whole multiple of the icon's size, or names
// how many of its pixels differ.
::testing::AssertionResult shows_icon(const gfx::TransparentImage& picture, const IconImage& icon);

}  // namespace vwm::test
