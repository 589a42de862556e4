// WinMessageBox: a frame with a title bar and a dialog border, owned by the
// owner's frame, centred over that frame (over the screen for an owner of 0
// or HWND_DESKTOP) and kept on the screen; its client shows the text, the
// style's icon and buttons. It runs a modal loop of its own, with the other
// top-level windows of the application disabled, and returns the MBID_* of
// the button chosen (see message_box/client.h for the keys). MBID_ERROR when
// it cannot be shown: no text, a parent or owner that is no window, a button
// style it does not know, and also when the loop ends without an answer
// (WM_QUIT, which is posted again for the loop outside, or the box destroyed
// from outside, e.g. with its owner). The parent is only checked: the box is
// always a top-level window. It has no system menu; Alt+F4 reaches it as
// WM_CLOSE and means what Escape means (see message_box/client.h).
#include <algorithm>

#include "controls/application_modality.h"
#include "controls/button/push_button.h"
#include "controls/controls.h"
#include "controls/frame/metrics.h"
#include "controls/frame/window.h"
#include "controls/message_box/client.h"
#include "controls/message_box/layout.h"

namespace vwm::controls {
namespace {

constexpr ULONG kBoxFrameFlags = FCF_TITLEBAR | FCF_DLGBORDER;

bool is_window_or_desktop(WindowManager& wm, HWND hwnd) {
    return hwnd == 0 || hwnd == HWND_DESKTOP || wm.find(hwnd);
}

// What the frame adds around the client: its border on every side and the title bar.
Size frame_chrome(WindowManager& wm, HWND frame) {
    const Window* w = wm.find(frame);
    const int border = w ? frame_border_width(wm, *w) : 0;
    const FrameMetrics m = FrameMetrics::for_font(wm.font());
    return Size{2 * border, 2 * border + m.title_height};
}

Rect centred_on_screen(Rect over, Size box, Size screen) {
    Rect r{over.x + (over.cx - box.cx) / 2, over.y + (over.cy - box.cy) / 2, box.cx, box.cy};
    r.x = std::clamp(r.x, 0, std::max(0, screen.cx - box.cx));
    // Too tall for the screen: the title bar stays on it.
    r.y = std::clamp(r.y, std::min(0, screen.cy - box.cy), std::max(0, screen.cy - box.cy));
    return r;
}

struct BoxWindows {
    HWND frame = 0;
    HWND client = 0;
};

BoxWindows create_box(WindowManager& wm, HWND owner_frame, std::string_view text, std::string_view caption,
                      USHORT window_id, MessageBoxStyle style) {
    BoxWindows box;
    box.frame = create_std_window(wm, HWND_DESKTOP, 0, kBoxFrameFlags, kMessageBoxClientClass, caption, 0, 0,
                                  0, &box.client);
    Window* frame = wm.find(box.frame);
    Window* client = wm.find(box.client);
    if (!frame || !client) {
        if (frame)
            wm.destroy_window(box.frame);
        return {};
    }
    // The standard frame knows no owner or id; the box's frame has both.
    wm.set_owner(box.frame, owner_frame);
    frame->id = window_id;
    if (FrameExtra* fx = frame->extra_as<FrameExtra>())
        fx->moveable = style.moveable;

    const Size chrome = frame_chrome(wm, box.frame);
    auto extra = std::make_unique<MessageBoxClientExtra>();
    extra->frame = box.frame;
    extra->layout = layout_message_box(wm.font(), text, caption, style, wm.screen_size(), chrome);
    extra->style = std::move(style);
    const Size client_size = extra->layout.client;
    client->extra = std::move(extra);
    if (!create_message_box_buttons(wm, box.client)) {
        wm.destroy_window(box.frame);
        return {};
    }

    const Size size{client_size.cx + chrome.cx, client_size.cy + chrome.cy};
    const Size screen = wm.screen_size();
    const bool over_owner = owner_frame && wm.tree().is_showing(owner_frame);
    const Rect over = over_owner ? wm.tree().screen_rect(owner_frame) : Rect{0, 0, screen.cx, screen.cy};
    wm.set_window_pos(box.frame, HWND_TOP, centred_on_screen(over, size, screen),
                      SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    return box;
}

}  // namespace

USHORT message_box(WindowManager& wm, HWND parent, HWND owner, const char* text, const char* caption,
                   USHORT window_id, USHORT style) {
    if (!text || !is_window_or_desktop(wm, parent) || !is_window_or_desktop(wm, owner))
        return MBID_ERROR;
    auto decoded = decode_message_box_style(style);
    if (!decoded)
        return MBID_ERROR;
    const HWND owner_frame = owner == 0 || owner == HWND_DESKTOP ? 0 : wm.tree().top_level_of(owner);

    ApplicationModality modality(wm);
    const BoxWindows box =
        create_box(wm, owner_frame, text, caption ? caption : "", window_id, std::move(*decoded));
    if (!box.frame)
        return MBID_ERROR;
    focus_button(wm, default_message_box_button(wm, box.client));
    modality.disable_others(box.frame);

    const USHORT result = wm.run_modal(box.frame);

    // Enabled again first, so that the owner's frame can take the activation
    // back when the box goes.
    modality.release();
    if (wm.find(box.frame))
        wm.destroy_window(box.frame);
    modality.give_back_activation();
    return result;
}

}  // namespace vwm::controls
