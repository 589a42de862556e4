// The main window (a frame with a logging, painting client "TestClient")
// owns the dialogs the tests open, and a dialog procedure behaves as the
// application's About procedure does: OK (WM_COMMAND with mp1 == 1) and
// WM_CLOSE dismiss with 0, other commands are answered with 0 and nothing
// else, everything else goes to the default dialog procedure. It logs
// ("dlg", hwnd, msg, mp1, mp2) for every message and ("dismissed", ok).
#pragma once

#include "controls/controls.h"
#include "support/framed_client_fixture.h"
#include "vwm/wm.h"

namespace vwm::test {

inline constexpr USHORT kAboutId = 900;
inline constexpr USHORT kIconId = 100;
inline constexpr USHORT kTitleLineId = 1902;
inline constexpr USHORT kAuthorLineId = 1903;
inline constexpr USHORT kCompanyLineId = 1904;
inline constexpr USHORT kKindLineId = 1905;

class DialogTest : public FramedClientTest {
  protected:
    // Starts the window manager (with `resources` if given) and shows the
    // main window, the dialogs' owner, at `owner`.
    void start_with_owner(Size screen = Size{1024, 768}, Rect owner = Rect{204, 192, 614, 384});
    void start_with_owner(Size screen, Rect owner, res::ResourceTable resources);

    // WinDlgBox as the main window procedure calls it for About...
    USHORT open_dialog(USHORT id = kAboutId, PFNWP proc = about_like_proc);

    // The open dialog with this id (a top-level frame), or 0.
    HWND dialog(USHORT id = kAboutId);
    HWND control(USHORT id, USHORT dialog_id = kAboutId);
    Point centre_of_control(USHORT id) { return centre_of(control(id)); }

    // Runs inside the about-like procedure before it acts.
    MessageHandler intercept;

    static MRESULT about_like_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
    // Hands every message to the default dialog procedure (and logs it).
    static MRESULT default_only_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
};

// Only the dialog procedure's entries for one message.
std::vector<Entry> dialog_messages(const MessageLog& log, USHORT msg);

}  // namespace vwm::test
