// When the active window closes (destroyed or hidden), activation goes to
// the next top-level in the z-order that takes input and can be active:
// never to one that is disabled, nor to one a modal window keeps from
// input, even when that one stands next in the z-order, and past a popup
// that never takes activation; with nothing left that takes input, nothing
// is active.
#include <gtest/gtest.h>

#include "controls/controls.h"
#include "support/case_name.h"
#include "support/wm_fixture.h"

namespace vwm::test {
namespace {

enum class Blocker { Disabled, ModalMessageBox };
enum class Closing { Destroyed, Hidden };

struct CloseCase {
    const char* name;
    Blocker blocker;
    Closing closing;
};

class ActivationTest : public WmFixture {
  protected:
    void SetUp() override { start(); }

    HWND frame(const char* title, int x, HWND* client = nullptr) {
        const HWND f = create_frame(FCF_TITLEBAR | FCF_SYSMENU, Rect{x, 300, 200, 150}, client, title);
        EXPECT_TRUE(f);
        return f;
    }
    void close(HWND hwnd, Closing closing) {
        if (closing == Closing::Destroyed)
            wm().destroy_window(hwnd);
        else
            wm().show_window(hwnd, false);
    }
    // The front-to-back order of the top-levels, for a failure's message.
    std::string order() {
        std::string out;
        for (HWND h : wm().tree().top_level_windows())
            out += std::to_string(h) + (wm().tree().accepts_input(h) ? " " : "(blocked) ");
        return out;
    }
};

class ActivationAfterClose : public ActivationTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ActivationAfterClose, PassesOverTheBlockedWindowNextInLine) {
    const HWND last = frame("Last", 500);
    HWND blocked_client = 0;
    const HWND blocked = frame("Blocked", 300, &blocked_client);
    const HWND front = frame("Front", 100);
    pump();
    ASSERT_EQ(wm().activation().active(), front);

    HWND expected = last;
    HWND active_after = 0;
    HWND focus_after = 0;
    std::string order_before;
    const auto close_front = [&](HWND closing) {
        // The blocked window stands right behind the one that closes.
        wm().set_window_pos(blocked, HWND_TOP, Rect{}, SWP_ZORDER);
        wm().activation().activate(closing);
        order_before = order();
        close(closing, GetParam().closing);
        active_after = wm().activation().active();
        focus_after = wm().activation().focus();
    };
    if (GetParam().blocker == Blocker::Disabled) {
        wm().enable_window(blocked, false);
        close_front(front);
        expected = last;
    } else {
        // The box keeps every other window from input, so the window that
        // closes is one opened while it is up; next in line after the
        // blocked window is the box itself.
        at_idle([&] {
            expected = wm().activation().active();
            close_front(frame("Opened meanwhile", 700));
            key("Enter");
        });
        controls::message_box(wm(), HWND_DESKTOP, blocked_client, "Question", "Box", 1, MB_OK);
    }
    EXPECT_NE(active_after, blocked) << order_before;
    EXPECT_EQ(active_after, expected) << order_before;
    EXPECT_FALSE(focus_after && wm().find(focus_after) && wm().tree().is_ancestor(blocked, focus_after))
        << "the focus went into the blocked window";
}

TEST_F(ActivationTest, WithOnlyBlockedWindowsLeftNothingIsActive) {
    for (const Closing closing : {Closing::Destroyed, Closing::Hidden}) {
        SCOPED_TRACE(closing == Closing::Destroyed ? "destroyed" : "hidden");
        const HWND blocked = frame("Blocked", 300);
        const HWND front = frame("Front", 100);
        pump();
        wm().enable_window(blocked, false);
        close(front, closing);
        EXPECT_EQ(wm().activation().active(), 0u) << order();
        wm().destroy_window(blocked);
        if (closing == Closing::Hidden)
            wm().destroy_window(front);
    }
}

TEST_F(ActivationTest, PassesOverAPopupThatNeverTakesActivation) {
    register_logging_class("TestPopup", 0);
    for (const Closing closing : {Closing::Destroyed, Closing::Hidden}) {
        SCOPED_TRACE(closing == Closing::Destroyed ? "destroyed" : "hidden");
        const HWND last = frame("Last", 500);
        const HWND front = frame("Front", 100);
        CreateWindowParams popup;
        popup.class_name = "TestPopup";
        popup.style = WS_VISIBLE;
        popup.rect = Rect{150, 350, 80, 60};
        popup.no_activate = true;  // as a menu's pull-down
        const HWND p = wm().create_window(std::move(popup));
        ASSERT_TRUE(p);
        pump();
        ASSERT_EQ(wm().activation().active(), front);
        ASSERT_EQ(wm().tree().top_level_windows().front(), p) << order();
        close(front, closing);
        EXPECT_EQ(wm().activation().active(), last) << order();
        for (HWND h : {p, front, last})
            wm().destroy_window(h);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ActivationAfterClose,
    ::testing::Values(CloseCase{"disabled, the front one destroyed", Blocker::Disabled, Closing::Destroyed},
                      CloseCase{"disabled, the front one hidden", Blocker::Disabled, Closing::Hidden},
                      CloseCase{"behind a message box, the front one destroyed", Blocker::ModalMessageBox,
                                Closing::Destroyed},
                      CloseCase{"behind a message box, the front one hidden", Blocker::ModalMessageBox,
                                Closing::Hidden}),
    CaseNamed{});

}  // namespace
}  // namespace vwm::test
