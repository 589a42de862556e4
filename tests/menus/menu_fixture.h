// A frame with a title bar, system menu and the program's menu bar, a
// logging client, and the places to click on its menus.
#pragma once

#include <vector>

#include "support/framed_client_fixture.h"

namespace vwm::test {

// The command ids of the program's menu.
inline constexpr USHORT kFile = 110;
inline constexpr USHORT kNew = 111;
inline constexpr USHORT kOpen = 112;
inline constexpr USHORT kSave = 113;
inline constexpr USHORT kExit = 115;
inline constexpr USHORT kHelp = 190;
inline constexpr USHORT kHelpForHelp = 191;
inline constexpr USHORT kAbout = 195;
inline constexpr USHORT kSeparator = 0xFFFF;

// Where the items are in the two pull-downs.
inline constexpr int kFileNewRow = 0;
inline constexpr int kFileSeparatorRow = 2;
inline constexpr int kFileSaveRow = 3;
inline constexpr int kFileExitRow = 6;
inline constexpr int kHelpAboutRow = 5;

inline constexpr MPARAM kFromMenu = 0x00000002;

class MenuFixture : public FramedClientTest {
  protected:
    static constexpr ULONG kFrameFlags =
        FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_ICON | FCF_SIZEBORDER | FCF_MINMAX;
    static constexpr Rect kFrameRect{100, 120, 560, 420};

    void SetUp() override;

    HWND menu_bar();
    HWND system_button();
    // The open pull-down (a top-level WC_MENU window), 0 if none.
    HWND pulldown();

    // Screen centres of items, for clicking.
    Point bar_item(int index);
    Point system_button_centre();
    Point pulldown_item(int index);  // of the open pull-down

    // From a menu window's dump entry (dump_entry(): "menu" with items,
    // highlighted, pulldown_open): the id of the highlighted item (-1 if none).
    int highlighted(HWND menu);
    std::vector<int> pulldown_ids();

    // The messages `msg` the frame received, once log_frame_messages() is on.
    std::vector<Entry> frame_messages(USHORT msg) const { return with_message(frame_log_.entries(), msg); }

    // Every message the frame's procedure receives from now on is logged;
    // with `keep_syscommands` the frame never acts on WM_SYSCOMMAND.
    void log_frame_messages(bool keep_syscommands = false);
    void clear_frame_log() { frame_log_.clear(); }

    // Runs the scheduled actions now.
    void settle() { run(); }

  private:
    static MRESULT logging_frame_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
    Point centre_of_item(HWND menu, int index);

    MessageLog frame_log_;
    bool keep_syscommands_ = false;
};

}  // namespace vwm::test
