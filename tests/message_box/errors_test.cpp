// A message box that cannot be shown answers MBID_ERROR and leaves nothing
// behind.
#include "message_box_fixture.h"

namespace vwm::test {
namespace {

// Calls message_box with arguments it must refuse, and with odd ones it must accept. A refusal has
// to return MBID_ERROR without input and leave the windows as they were. The accepted case is
// answered by a key sent from an at_idle callback while the box is open.
struct BadCall {
    const char* what;
    HWND parent;
    std::optional<HWND> owner;  // nullopt: the test's owner
    const char* text;
    USHORT style;
};

TEST_F(MessageBoxTest, BadArgumentsGiveAnErrorAndNoWindow) {
    start_with_owner();
    // The whole list is kept, so a leftover window or a changed order is noticed after each call.
    const std::vector<HWND> before = wm().tree().top_level_windows();
    // The last two cases hold their button style in the low four bits: 0x400F is style 15 with one
    // more flag set.
    for (const BadCall& c : {
             BadCall{"null text", HWND_DESKTOP, std::nullopt, nullptr, kExitStyle},
             BadCall{"owner is no window", HWND_DESKTOP, 0x7fff1234u, kExitText, kExitStyle},
             BadCall{"owner is HWND_TOP", HWND_DESKTOP, HWND_TOP, kExitText, kExitStyle},
             BadCall{"parent is no window", 0x7fff1234u, std::nullopt, kExitText, kExitStyle},
             BadCall{"button style 9", HWND_DESKTOP, std::nullopt, kExitText, 0x0009},
             BadCall{"button style 15", HWND_DESKTOP, std::nullopt, kExitText, 0x400F},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(controls::message_box(wm(), c.parent, c.owner.value_or(client()), c.text, kExitCaption, 0,
                                        c.style),
                  MBID_ERROR);
        EXPECT_EQ(wm().tree().top_level_windows(), before);
        // A modal box disables its owner while it is open, so a refused call must not leave the
        // frame disabled.
        EXPECT_FALSE(wm().find(frame())->disabled());
        EXPECT_EQ(wm().activation().active(), frame());
    }
}

TEST_F(MessageBoxTest, AStaleOwnerHandleIsRefused) {
    start_with_owner();
    HWND gone_client = 0;
    const HWND gone = create_frame(FCF_TITLEBAR, Rect{10, 10, 100, 80}, &gone_client);
    // Destroying the frame takes its client with it, so both saved handles are stale from here on.
    wm().destroy_window(gone);
    EXPECT_EQ(ask(kExitStyle, gone_client), MBID_ERROR);
    EXPECT_EQ(ask(kExitStyle, gone), MBID_ERROR);
}

TEST_F(MessageBoxTest, ANullCaptionAndAnEmptyTextStillMakeABox) {
    start_with_owner();
    // Starts as a text no box would show, so the empty title at the end proves that the callback
    // ran.
    std::string title = "unset";
    at_idle([&] {
        title = wm().find(box())->text;
        key("Enter");
    });
    EXPECT_EQ(controls::message_box(wm(), HWND_DESKTOP, client(), "", nullptr, 0, MB_OK), MBID_OK);
    EXPECT_EQ(title, "");
}

}  // namespace
}  // namespace vwm::test
