// The built-in window classes and the operations built on them: standard
// frame windows, the message box and dialogs from templates.
#pragma once

#include <string_view>

#include "core/window_manager.h"

namespace vwm::controls {

// Registers WC_FRAME, WC_TITLEBAR, WC_BUTTON, WC_MENU, WC_STATIC and the
// other built-in classes.
void register_builtin_classes(WindowManager& wm);

HWND create_std_window(WindowManager& wm, HWND parent, ULONG frame_style, ULONG frame_flags,
                       std::string_view client_class, std::string_view title, ULONG client_style,
                       HMODULE module, USHORT resource_id, HWND* client);

// WinSetWindowPos: the core's placement plus what frames add (minimise,
// maximise, restore).
bool set_window_pos(WindowManager& wm, HWND hwnd, HWND insert_behind, Rect rect, USHORT flags);

USHORT message_box(WindowManager& wm, HWND parent, HWND owner, const char* text, const char* caption,
                   USHORT window_id, USHORT style);

USHORT dialog_box(WindowManager& wm, HWND parent, HWND owner, PFNWP dialog_proc, HMODULE module,
                  USHORT dialog_id, void* create_params);
bool dismiss_dialog(WindowManager& wm, HWND dialog, USHORT result);
MRESULT default_dialog_proc(WindowManager& wm, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace vwm::controls
