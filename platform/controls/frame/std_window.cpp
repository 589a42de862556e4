// WinCreateStdWindow: a frame with the controls its flags ask for and a
// client window of the application's class.
#include "controls/child_window.h"
#include "controls/class_names.h"
#include "controls/controls.h"
#include "controls/frame/title_bar.h"
#include "controls/frame/window.h"

namespace vwm::controls {
namespace {

// Where a frame with FCF_SHELLPOSITION first appears: cascaded from the top
// left, each new frame a little further in.
Rect shell_position(WindowManager& wm) {
    // Shared by all frames the process creates, whichever parent they have.
    static int cascade = 0;
    const Size screen = wm.screen_size();
    // Steps of 0, 24, 48 up to 168; the ninth frame starts again at 0.
    const int step = 24 * (cascade++ % 8);
    const int cx = screen.cx * 3 / 4;
    const int cy = screen.cy * 3 / 4;
    // y counts from the bottom, so the step is subtracted to go down. On a 640 by 480 screen the
    // first frame is 480 by 360 at (16, 104), its top 16 below the screen's, and the second is at
    // (40, 80).
    return Rect{16 + step, screen.cy - cy - 16 - step, cx, cy};
}

}  // namespace

HWND create_std_window(WindowManager& wm, HWND parent, ULONG frame_style, ULONG frame_flags,
                       std::string_view client_class, std::string_view title, ULONG client_style,
                       HMODULE module, USHORT resource_id, HWND* client) {
    if (!wm.find(parent))
        return 0;
    // Checked before anything is created, so an unknown client class leaves no half-built frame
    // behind.
    if (!client_class.empty() && !wm.classes().find(client_class))
        return 0;
    auto extra = std::make_unique<FrameExtra>();
    extra->frame_flags = frame_flags;
    extra->frame_style = frame_style & 0xFFFF;
    extra->resource_id = resource_id;
    extra->module = module;
    CreateWindowParams params;
    params.parent = parent;
    params.class_name = kFrameClass;
    // Created hidden whatever the caller asked, so that the frame first appears complete and laid
    // out, at the end.
    params.style = frame_style & ~WS_VISIBLE;
    params.text = title;
    params.extra = std::move(extra);
    if (frame_flags & FCF_SHELLPOSITION)
        params.rect = shell_position(wm);
    const HWND frame = wm.create_window(std::move(params));
    if (!frame)
        return 0;

    if (frame_flags & FCF_TITLEBAR)
        create_title_bar(wm, frame, title);
    add_frame_controls(wm, frame, frame_flags, module, resource_id);

    if (!client_class.empty()) {
        const HWND c =
            wm.create_window(owned_child_params(frame, client_class, client_style & ~WS_VISIBLE, FID_CLIENT));
        if (!c) {
            // A frame without the client it was asked for is of no use to the caller, so it goes
            // too.
            wm.destroy_window(frame);
            return 0;
        }
        wm.show_window(c, true);
        // Written only when a client was made; with an empty client_class the caller's variable
        // keeps its value.
        if (client)
            *client = c;
    }
    if (frame_flags & FCF_TASKLIST) {
        wm.add_to_window_list(frame);
        if (FrameExtra* extra = frame_extra(wm, frame))
            extra->in_window_list = true;
    }
    // Runs after the controls and client exist, since it has to place them all.
    layout_frame(wm, frame);
    if (frame_style & WS_VISIBLE)
        wm.show_window(frame, true);
    return frame;
}

}  // namespace vwm::controls
