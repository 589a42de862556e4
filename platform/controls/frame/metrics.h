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
    int button_size = 16;  // one minimise or maximise button, inside the title strip
    int icon_size = 32;    // the picture of a minimised frame on the desktop

    static FrameMetrics for_font(const gfx::Font& font) {
        FrameMetrics m;
        m.title_height = font.height() + 6;
        m.menu_height = font.height() + 6;
        m.button_size = m.title_height - 2;
        return m;
    }

    // How far along an edge a press still counts as the corner: about the
    // title bar's height, so that a corner is easy to hit.
    int corner_zone() const { return title_height + sizing_border; }
    // Room the keyboard and mouse keep for the title between the buttons.
    int minimum_title_width() const { return 2 * title_height; }
};

}  // namespace vwm::controls
