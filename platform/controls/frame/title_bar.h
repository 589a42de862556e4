// The title bar: the frame's title on the active or inactive colour. A drag
// on it moves the frame; a double-click maximises or restores a frame that
// has a maximise button. The way it writes the title is shared with the
// label of a minimised frame's icon.
#pragma once

#include <string_view>

#include "core/window_manager.h"

namespace vwm::controls {

MRESULT title_bar_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Not shown to a screen reader: the frame carries the title.
extern const AccessibleClass kTitleBarAccessible;

// Creates the title bar (FID_TITLEBAR) of `frame`, showing `title`; 0 if it
// cannot be created.
HWND create_title_bar(WindowManager& wm, HWND frame, std::string_view title);

// Writes `title` in `box`, vertically centred: centred when it fits;
// otherwise its beginning stays readable and the end is cut.
void draw_title_text(gfx::Painter& p, const gfx::Font& font, Rect box, std::string_view title,
                     gfx::Color color);

}  // namespace vwm::controls
