// The messages a client window receives while its frame is created, placed,
// shown and destroyed, in order.
#include "controls/controls.h"
#include "support/wm_fixture.h"

namespace vwm::test {
namespace {

class MessageOrderTest : public WmFixture {
  protected:
    // Each test begins with a started window manager, so the bodies can use wm(), log() and
    // driver() at once.
    void SetUp() override { start(); }
};

TEST_F(MessageOrderTest, CreationKeepsTheFrameHiddenUntilItIsShown) {
    // The class has to be registered before create_std_window names it, and it is what puts the
    // client's messages in the log.
    register_logging_class("TestClient", CS_SIZEREDRAW | CS_CLIPCHILDREN);
    HWND client = 0;
    // The frame style passed here is 0, without WS_VISIBLE, which is why the frame exists but
    // stays hidden.
    const HWND frame = controls::create_std_window(wm(), HWND_DESKTOP, 0, FCF_TITLEBAR | FCF_SIZEBORDER,
                                                   "TestClient", "Order", 0, 0, 100, &client);
    ASSERT_NE(frame, 0u);
    ASSERT_NE(client, 0u);
    EXPECT_FALSE(wm().find(frame)->visible());
    // The list is complete: a WM_SIZE, WM_SHOW or focus message during creation would fail the
    // check as well.
    EXPECT_TRUE(check(log(), {{"msg", {client, WM_CREATE, 0, 0}}}));
    EXPECT_EQ(wm().activation().active(), 0u);
}

TEST_F(MessageOrderTest, PlacingAndShowingSizesShowsActivatesFocusesThenPaints) {
    register_logging_class("TestClient", CS_SIZEREDRAW | CS_CLIPCHILDREN);
    HWND client = 0;
    const HWND frame = controls::create_std_window(wm(), HWND_DESKTOP, 0, FCF_TITLEBAR | FCF_SIZEBORDER,
                                                   "TestClient", "Order", 0, 0, 100, &client);
    // Drops the WM_CREATE logged above, so the list below starts with the placing.
    log().clear();
    ASSERT_TRUE(controls::set_window_pos(wm(), frame, HWND_TOP, Rect{100, 80, 400, 300},
                                         SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE));
    // The client's size depends on the border and title bar around it, so it is read back after
    // the placing instead of being written as a number. WM_SIZE carries it in its second
    // parameter, cx in the low word and cy in the high one.
    const Rect c = wm().find(client)->rect;
    // There is no WM_PAINT here, because nothing has been pumped yet. The four messages arrive
    // inside the set_window_pos call itself.
    EXPECT_TRUE(check(log(), {
                                 {"msg", {client, WM_SIZE, 0, MPFROM2SHORT(c.cx, c.cy)}},
                                 {"msg", {client, WM_SHOW, 1, 0}},
                                 {"msg", {client, WM_ACTIVATE, 1, 0}},
                                 {"msg", {client, WM_SETFOCUS, 0, 1}},
                             }));
    log().clear();
    pump();
    EXPECT_TRUE(check(log(), {{"msg", {client, WM_PAINT, 0, 0}}}));
    EXPECT_EQ(wm().activation().active(), frame);
    // Activation and focus are separate: the frame becomes the active window while its client gets
    // the keyboard.
    EXPECT_EQ(wm().activation().focus(), client);
    EXPECT_EQ(wm().tree().screen_rect(frame), (Rect{100, 80, 400, 300}));
}

TEST_F(MessageOrderTest, DestroyingTheFrameDestroysTheClientAfterItsParentHeard) {
    HWND client = 0;
    const HWND frame = create_frame(FCF_TITLEBAR, Rect{10, 10, 200, 150}, &client);
    // Lets the pending paint of the new window happen first, so that the cleared log holds nothing
    // but the destruction.
    pump();
    log().clear();
    // No pump follows, so the messages checked below must all be delivered before destroy_window
    // returns.
    ASSERT_TRUE(wm().destroy_window(frame));
    // It disappears and loses the focus before it is destroyed.
    EXPECT_TRUE(check(log(), {
                                 {"msg", {client, WM_SHOW, 0, 0}},
                                 {"msg", {client, WM_SETFOCUS, 0, 0}},
                                 {"msg", {client, WM_DESTROY, 0, 0}},
                             }));
    EXPECT_EQ(wm().find(frame), nullptr);
    EXPECT_EQ(wm().find(client), nullptr);
    // No other frame is left to take over, so both end at 0 and do not keep a stale handle.
    EXPECT_EQ(wm().activation().focus(), 0u);
    EXPECT_EQ(wm().activation().active(), 0u);
}

TEST_F(MessageOrderTest, TheHostTitleFollowsTheActiveFrame) {
    // In code page 437 the byte 0x82 is é. The host title is expected in UTF-8, where the same
    // letter is the two bytes C3 A9, so this also covers the conversion.
    const HWND first =
        create_frame(FCF_TITLEBAR, Rect{10, 10, 200, 150}, nullptr, "Caf\x82");  // code page 437
    EXPECT_EQ(driver().last_title(), "Caf\xC3\xA9");
    const HWND second = create_frame(FCF_TITLEBAR, Rect{300, 10, 200, 150}, nullptr, "Second");
    EXPECT_EQ(driver().last_title(), "Second");
    // Activation alone must change the title; no window is created or renamed in this step.
    wm().activation().activate(first);
    EXPECT_EQ(driver().last_title(), "Caf\xC3\xA9");
    // The active frame goes away here, so activation passes to the remaining frame and the title
    // has to follow it.
    ASSERT_TRUE(wm().destroy_window(first));
    EXPECT_EQ(wm().activation().active(), second);
    EXPECT_EQ(driver().last_title(), "Second");
}

TEST_F(MessageOrderTest, HandlesAreNeverReusedAndStaleOnesAreRefused) {
    HWND client = 0;
    const HWND frame = create_frame(FCF_TITLEBAR, Rect{10, 10, 200, 150}, &client);
    ASSERT_TRUE(wm().destroy_window(frame));
    HWND client2 = 0;
    // Same arguments as the first frame, created right after that one is gone, when a reused
    // handle would be most likely to show.
    const HWND frame2 = create_frame(FCF_TITLEBAR, Rect{10, 10, 200, 150}, &client2);
    // Both new handles are compared with both old ones, so an old client handle may not return as
    // a frame either.
    for (HWND fresh : {frame2, client2}) {
        EXPECT_NE(fresh, frame);
        EXPECT_NE(fresh, client);
    }
    struct Case {
        const char* what;
        HWND hwnd;
    };
    for (const Case& c : {Case{"null", 0}, Case{"stale frame", frame}, Case{"stale client", client},
                          Case{"made up", 0x7fff1234u}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(wm().destroy_window(c.hwnd));
        EXPECT_FALSE(wm().set_window_pos(c.hwnd, HWND_TOP, Rect{0, 0, 10, 10}, SWP_SIZE));
        EXPECT_FALSE(wm().post(c.hwnd, WM_COMMAND, 1, 0));
        // send returns the message result and not a success flag, so a refused handle shows as 0.
        EXPECT_EQ(wm().send(c.hwnd, WM_COMMAND, 1, 0), 0u);
        EXPECT_EQ(wm().painting().begin_paint(c.hwnd, nullptr), 0u);
    }
    // The desktop is a real window, yet destroying it is refused as well.
    EXPECT_FALSE(wm().destroy_window(HWND_DESKTOP));
    EXPECT_FALSE(wm().painting().end_paint(0x0C00FFFFu));
}

}  // namespace
}  // namespace vwm::test
