// While the About box is open its owner's frame takes no input; when it
// closes, the covered pixels come back from the saved bits without the
// main window being asked to paint; each opening is a new dialog; dialogs
// opened from a dialog unwind in order.
#include "controls/class_names.h"
#include "dialog_fixture.h"

namespace vwm::test {
namespace {

// Field 1 of a logged message is its number, after the window handle. Mouse movement is not in the
// list, so a move that reaches the owner does not count as input here.
bool is_input(const Entry& e) {
    const Value msg = e.fields.at(1);
    for (USHORT m : {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_CHAR, WM_COMMAND, WM_SYSCOMMAND}) {
        if (msg == Value(m))
            return true;
    }
    return false;
}

TEST_F(DialogTest, OwnerFrameTakesNoInputWhileTheBoxIsOpen) {
    start_with_owner();
    // Starts as true, the failing value, so the check below also catches a callback that never
    // ran.
    bool owner_enabled_while_open = true;
    HWND active_after_clicks = 0;
    HWND box = 0;
    at_idle([&] {
        box = dialog();
        owner_enabled_while_open = !wm().find(frame())->disabled();
        // Drops what the client received while it was created and while the box opened, leaving
        // the clicks and the closing to be judged.
        log().clear();
        const Point c = centre_of(client());
        const Rect title = screen_rect(wm().tree().child_by_id(frame(), controls::FID_TITLEBAR));
        // One click and one double click go to the client and one click to the frame's title bar,
        // so both a child and the frame's own control are tried.
        click(c.x, c.y);
        double_click(c.x, c.y + 5);
        click(title.x + 10, title.y + title.cy / 2);
        // A second idle callback gives the clicks time to be handled before the active window is
        // read. Enter also waits until then, so the box is still open when they arrive.
        at_idle([&] {
            active_after_clicks = wm().activation().active();
            key("Enter");
        });
    });
    EXPECT_EQ(open_dialog(), 0);
    EXPECT_FALSE(owner_enabled_while_open);
    EXPECT_EQ(active_after_clicks, box) << "clicks on the owner leave the box in front";
    for (const Entry& e : messages_to(client()))
        EXPECT_FALSE(is_input(e)) << to_string(e);
    // Disabling the owner lasts only as long as the dialog: the frame must accept input again once
    // dialog_box has returned.
    EXPECT_FALSE(wm().find(frame())->disabled());
}

TEST_F(DialogTest, ClosingTheBoxRestoresWhatItCoveredWithoutPaintingTheMainWindow) {
    start_with_owner();
    std::vector<gfx::Color> client_before;
    // Copies the client's rectangle from the framebuffer row by row. Calling it twice gives
    // comparable vectors because the main window does not move in between.
    const auto client_pixels = [&] {
        std::vector<gfx::Color> px;
        const Rect r = screen_rect(client());
        for (int y = r.y; y < r.top(); ++y) {
            for (int x = r.x; x < r.right(); ++x)
                px.push_back(wm().framebuffer().pixel(x, y));
        }
        return px;
    };
    client_before = client_pixels();
    Rect box{};
    at_idle([&] {
        box = screen_rect(dialog());
        // Cleared with the box already up, so paint messages from start-up or opening are not
        // counted, only those that closing causes.
        log().clear();
        key("Enter");
    });
    open_dialog();
    // Handles whatever is still pending after the dialog's own loop has ended; a late WM_PAINT
    // would otherwise stay out of the log and go unnoticed.
    pump();
    // Without an overlap nothing of the client would have been covered, and the two checks below
    // would hold without proving anything.
    ASSERT_FALSE(box.intersect(screen_rect(client())).empty()) << "the box covers part of the client";
    for (const Entry& e : messages_to(client()))
        EXPECT_NE(e.fields.at(1), Value(WM_PAINT));
    EXPECT_EQ(client_pixels(), client_before);
}

TEST_F(DialogTest, ReopeningBuildsANewDialogEachTime) {
    start_with_owner();
    // Compared after each round, so a dialog frame left behind would show at once as a count one
    // too high.
    const std::size_t windows_before = wm().tree().top_level_windows().size();
    std::vector<HWND> boxes;
    for (int i = 0; i < 3; ++i) {
        at_idle([&] {
            boxes.push_back(dialog());
            key("Enter");
        });
        EXPECT_EQ(open_dialog(), 0);
        EXPECT_EQ(wm().tree().top_level_windows().size(), windows_before);
        EXPECT_EQ(wm().activation().active(), frame());
    }
    // Shows that the callback ran in each round and makes the indexing below valid. The handles
    // are compared pairwise, so even the third box may not reuse the handle of the first, which is
    // long gone.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0], 0u);
    EXPECT_NE(boxes[0], boxes[1]);
    EXPECT_NE(boxes[1], boxes[2]);
    EXPECT_NE(boxes[0], boxes[2]);
}

TEST_F(DialogTest, NestedDialogsUnwindInOrder) {
    start_with_owner();
    HWND outer = 0;
    HWND inner = 0;
    bool outer_enabled_under_inner = true;
    at_idle([&] {
        outer = dialog();
        // Registered before the inner dialog_box call, which blocks this callback. It therefore
        // runs inside the inner dialog's loop, with both dialogs open.
        at_idle([&] {
            // Both dialogs are made from kAboutId, so dialog() could find either one; the active
            // window is certain to be the inner.
            inner = wm().activation().active();
            outer_enabled_under_inner = !wm().find(outer)->disabled();
            // Ending the outer dialog first must not end the inner one's loop.
            log().add("outer dismissed", {controls::dismiss_dialog(wm(), outer, 7)});
            key("Enter");
        });
        // The outer dialog is the owner here, which is why it is the window expected to be
        // disabled.
        const USHORT r =
            controls::dialog_box(wm(), HWND_DESKTOP, outer, about_like_proc, 0, kAboutId, nullptr);
        log().add("inner returned", {r});
    });
    const USHORT r = open_dialog();
    log().add("outer returned", {r});
    EXPECT_NE(inner, outer);
    EXPECT_FALSE(outer_enabled_under_inner);
    // The outer dialog accepts its dismissal with 7 first, yet has to wait: Enter dismisses the
    // inner one with 0, the inner call returns 0, and only then does open_dialog return 7.
    EXPECT_TRUE(check(
        log().only({"outer dismissed", "dismissed", "inner returned", "outer returned"}),
        {{"outer dismissed", {1}}, {"dismissed", {1}}, {"inner returned", {0}}, {"outer returned", {7}}}));
    EXPECT_EQ(wm().find(outer), nullptr);
    EXPECT_EQ(wm().find(inner), nullptr);
    EXPECT_FALSE(wm().find(frame())->disabled());
    EXPECT_EQ(wm().activation().active(), frame());
}

TEST_F(DialogTest, DismissingIsOnlyForARunningDialogAndOnlyOnce) {
    start_with_owner();
    std::vector<bool> results;
    at_idle([&] {
        results.push_back(controls::dismiss_dialog(wm(), frame(), 1));   // a frame, no dialog
        results.push_back(controls::dismiss_dialog(wm(), client(), 1));  // no frame at all
        results.push_back(controls::dismiss_dialog(wm(), 0xDEAD, 1));    // no window
        // The first valid dismissal fixes the result at 5. The attempt with 6 is refused and does
        // not replace it, and no key is needed to end the dialog.
        results.push_back(controls::dismiss_dialog(wm(), dialog(), 5));
        results.push_back(controls::dismiss_dialog(wm(), dialog(), 6));  // already dismissed
    });
    EXPECT_EQ(open_dialog(), 5);
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(DialogTest, DismissingDuringInitDialogNeverShowsTheBox) {
    start_with_owner();
    bool shown = false;
    // The hook answers WM_INITDLG itself by returning true, so about_like_proc goes no further
    // with it. WM_SHOW is only noted and passed on. No idle callback is needed because the dialog
    // is dismissed before it would wait for input.
    intercept = [&](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT* result) {
        if (msg == WM_SHOW)
            shown = true;
        if (msg != WM_INITDLG)
            return false;
        log().add("dismissed", {controls::dismiss_dialog(wm(), hwnd, 9)});
        *result = 0;
        return true;
    };
    EXPECT_EQ(open_dialog(), 9);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(check(log().only({"dismissed"}), {{"dismissed", {1}}}));
    EXPECT_FALSE(wm().find(frame())->disabled());
}

}  // namespace
}  // namespace vwm::test
