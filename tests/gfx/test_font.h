// The font every text test draws with: the system default, loaded once.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gfx/font.h"

namespace vwm::gfx::testing {

inline const Font* test_font() {
    static std::string error;
    static const std::unique_ptr<Font> font =
        Font::load(Font::kDefaultPattern, Font::kDefaultPixelSize, &error);
    if (!font)
        ADD_FAILURE() << "default font not available: " << error;
    return font.get();
}

}  // namespace vwm::gfx::testing
