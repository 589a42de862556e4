// The frame window: the border around a client window and the controls
// in it (title bar, system menu, minimise and maximise buttons, menu bar).
#pragma once

#include <optional>

#include "base/icon_image.h"
#include "core/window_manager.h"

namespace vwm::controls {

enum class FrameState { Normal, Minimized, Maximized };

class FrameExtra : public WindowExtra {
public:
    ULONG frame_flags = 0;  // FCF_* the frame was created with
    ULONG frame_style = 0;  // FS_* bits
    USHORT resource_id = 0;
    HMODULE module = 0;
    std::optional<IconImage> icon;
    FrameState state = FrameState::Normal;
    Rect restore_rect;   // where a minimised or maximised frame returns to
    HWND focus_child = 0;  // the focus to give back when the frame is activated again
    HWND icon_window = 0;  // the desktop icon while minimised
    bool in_window_list = false;

    void dump(nlohmann::ordered_json& entry) const override;
};

MRESULT frame_window_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// The width of the frame's border for its flags and style.
int frame_border_width(const WindowManager& wm, const Window& frame);
// Places the frame's controls and client inside it.
void layout_frame(WindowManager& wm, HWND frame);
FrameExtra* frame_extra(WindowManager& wm, HWND hwnd);
HWND frame_client(WindowManager& wm, HWND frame);

}  // namespace vwm::controls

namespace vwm::controls {

// Creates the system menu, minimise/maximise buttons and menu bar that the
// frame flags ask for, and loads the frame's icon.
void add_frame_controls(WindowManager& wm, HWND frame, ULONG frame_flags, HMODULE module, USHORT resource_id);

}  // namespace vwm::controls
