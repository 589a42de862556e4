// A frame with a logging, painting client ("TestClient") that owns the message boxes
// the tests open, and ways to find the open box and its buttons from inside
// its modal loop (at_idle actions).
#pragma once

#include <optional>
#include <string>

#include "controls/class_names.h"
#include "controls/controls.h"
#include "controls/message_box/client.h"
#include "support/framed_client_fixture.h"

namespace vwm::test {

inline constexpr USHORT kExitStyle = MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE;  // 0x4014
inline constexpr const char* kExitText = "Are you sure you want to exit?";
inline constexpr const char* kExitCaption = "Exit Dialog";

class MessageBoxTest : public FramedClientTest {
  protected:
    // Starts the window manager and shows the main window, the boxes' owner.
    void start_with_owner(Size screen = Size{1024, 768}, Rect owner = Rect{212, 184, 600, 400}) {
        // The client paints its background and logs ("painted", rectangle).
        const auto paint_and_log = [this](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT* result) {
            if (msg != WM_PAINT)
                return false;
            const RECTL r = paint_background(hwnd);
            log().add("painted", {r.xLeft, r.yBottom, r.xRight, r.yTop});
            *result = 0;
            return true;
        };
        start_framed(FramedClient{FCF_TITLEBAR | FCF_SIZEBORDER, owner, "Owner", paint_and_log}, screen);
    }

    USHORT ask(USHORT style = kExitStyle, std::optional<HWND> owner = std::nullopt,
               const char* text = kExitText, const char* caption = kExitCaption) {
        return controls::message_box(wm(), HWND_DESKTOP, owner.value_or(client()), text, caption, 0, style);
    }

    // The open message box: the active frame whose client is a message box's.
    HWND box() {
        const HWND active = wm().activation().active();
        const Window* client = wm().find(wm().tree().child_by_id(active, controls::FID_CLIENT));
        return client && client->cls && client->cls->name == controls::kMessageBoxClientClass ? active : 0;
    }
    HWND box_client() { return wm().tree().child_by_id(box(), controls::FID_CLIENT); }
    HWND box_button(USHORT id) { return wm().tree().child_by_id(box_client(), id); }
    Point button_centre(USHORT id) { return centre_of(box_button(id)); }
};

}  // namespace vwm::test
