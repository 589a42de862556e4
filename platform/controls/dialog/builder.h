// Builds the windows a parsed dialog template describes: the dialog frame
// (hidden, with the application's dialog procedure as its window procedure)
// and its controls in template order, each a child of the window of its
// parent item and owned by the dialog, so that controls report to it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/window_manager.h"
#include "resources/dialog_template.h"

namespace vwm::controls {

struct BuiltDialog {
    HWND frame = 0;
    std::vector<HWND> items;  // the window of each template item; items[0] is the frame
};

// Why the template is no dialog this window manager can build (its first
// item is not a frame, an item names a class that is not registered), or
// nothing when it is one.
std::optional<std::string> why_unbuildable(WindowManager& wm, const res::DialogTemplate& dialog);

// Nothing (and no window left behind) when the template is no dialog this
// window manager can build: the first item is not a frame, an item names a
// class that is not registered, or a window refuses its creation.
std::optional<BuiltDialog> build_dialog(WindowManager& wm, const res::DialogTemplate& dialog, HWND parent,
                                        HWND owner, PFNWP dialog_proc);

}  // namespace vwm::controls
