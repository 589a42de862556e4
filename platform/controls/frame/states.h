// Minimising, maximising and restoring a frame. A minimised frame is hidden
// and an icon window stands for it on the desktop; a maximised one fills
// the screen and keeps the rectangle it returns to.
#pragma once

#include "core/window_manager.h"

namespace vwm::controls {

// `show_icon` puts the icon on the desktop even if the frame was hidden.
void minimize_frame(WindowManager& wm, HWND frame, bool show_icon);
void maximize_frame(WindowManager& wm, HWND frame);
// A minimised frame returns to the state it had before; a maximised one to
// its restore rectangle.
void restore_frame(WindowManager& wm, HWND frame);
// Shows the desktop icon of a minimised frame that has none yet, or takes
// it away while the frame stays minimised and hidden.
void show_minimized_icon(WindowManager& wm, HWND frame);
void hide_minimized_icon(WindowManager& wm, HWND frame);
// After the frame was placed by other means: a maximised frame that no
// longer fills the screen is a normal one again.
void update_maximized_state(WindowManager& wm, HWND frame);

}  // namespace vwm::controls
