// Sizes of the parts of a frame, derived from the system font so that the
// frame grows with it.
#pragma once

#include "gfx/font.h"

namespace vwm::controls {

struct FrameMetrics {
    int sizing_border = 4;
    int dialog_border = 3;
    int thin_border = 1;
    int title_height = 18;
    int menu_height = 18;
    int button_size = 16;

    static FrameMetrics for_font(const gfx::Font& font) {
        FrameMetrics m;
        m.title_height = font.height() + 6;
        m.menu_height = font.height() + 6;
        m.button_size = m.title_height - 2;
        return m;
    }
};

}  // namespace vwm::controls
