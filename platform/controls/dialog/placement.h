// Where a dialog and its controls go. Templates measure in dialog units (a
// quarter of the system font's average character width across, an eighth of
// its height up), so a dialog grows with the font.
//
// The template's size is the dialog's working area, the part the controls
// are laid out in; the frame adds its title strip (title bar, system menu,
// minimise/maximise buttons) and menu bar above it, so that no control is
// hidden under them. Controls are placed from the frame's lower-left corner.
#pragma once

#include "core/window_manager.h"
#include "resources/dialog_template.h"

namespace vwm::controls {

// An item's rectangle converted from dialog units to pixels.
Rect dialog_units_to_pixels(const gfx::Font& font, const res::DialogItem& item);

// The dialog frame's rectangle relative to `parent`. x and y count from the
// screen's lower-left corner with FS_SCREENALIGN, from the pointer with
// FS_MOUSEALIGN, and otherwise from the owner's lower-left corner (the
// parent's when there is no owner).
Rect dialog_frame_rect(const WindowManager& wm, const res::DialogItem& frame_item, ULONG frame_flags,
                       HWND parent, HWND owner);

}  // namespace vwm::controls
