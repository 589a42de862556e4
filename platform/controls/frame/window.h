// The frame window: the border around a client window and the controls
// in it (title bar, system menu, minimise and maximise buttons, menu bar).
#pragma once

#include <optional>

#include "base/icon_image.h"
#include "controls/frame/tracking.h"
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
    FrameState state_before_minimize = FrameState::Normal;  // what restoring the icon returns to
    Rect restore_rect;                                      // where a maximised frame returns to
    HWND focus_child = 0;  // the focus to give back when the frame is activated again
    HWND icon_window = 0;  // the desktop icon while minimised
    bool in_window_list = false;
    bool moveable = true;  // false: dragging the title bar and the Move command do nothing
    FrameTracking tracking;

    void dump(nlohmann::ordered_json& entry) const override;
    // The border, and above it the title strip when the frame has one.
    FrameInsets decorations(const WindowManager& wm, const Window& w) const override;
    void rescale(int to, int from) override;
};

MRESULT frame_window_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// The width of the frame's border for its flags and style.
int frame_border_width(const WindowManager& wm, const Window& frame);
bool frame_has_sizing_border(const Window& frame);
// The smallest size sizing leaves a frame: its border, title strip and menu
// bar still fit, with room for the title between the buttons.
Size frame_minimum_size(WindowManager& wm, HWND frame);
// Places the frame's controls and client inside it.
void layout_frame(WindowManager& wm, HWND frame);
FrameExtra* frame_extra(WindowManager& wm, HWND hwnd);
HWND frame_client(WindowManager& wm, HWND frame);

}  // namespace vwm::controls

namespace vwm::controls {

// Creates the title bar, system menu, minimise/maximise buttons and menu
// bar that the frame flags ask for, and loads the frame's icon first so
// that the controls can show it.
void add_frame_controls(WindowManager& wm, HWND frame, ULONG frame_flags, HMODULE module, USHORT resource_id);

}  // namespace vwm::controls
