// Closing the About box: OK by mouse, Enter and Space, and the system
// menu's Close (Alt+F4) arriving as WM_CLOSE; Escape's DID_CANCEL leaves it
// open. What reaches the dialog procedure is checked message by message.
#include "controls/class_names.h"
#include "dialog_fixture.h"
#include "support/case_name.h"

namespace vwm::test {
namespace {

// The procedure's commands, close requests and dismissals, in order.
std::vector<Entry> decisions(const MessageLog& log) {
    // Reduces the log to what decides the box's fate, so that paints, focus changes and the like
    // do not have to be listed in the expectations. The relative order of the entries is kept.
    std::vector<Entry> out;
    for (const Entry& e : log.only({"dlg", "dismissed"})) {
        if (e.name == "dismissed") {
            out.push_back(e);
            continue;
        }
        // The fields of a "dlg" entry are the window, the message and its two parameters, so index
        // 1 is the message.
        const Value msg = e.fields.at(1);
        if (msg == Value(WM_COMMAND) || msg == Value(WM_CLOSE) || msg == Value(WM_SYSCOMMAND))
            out.push_back(e);
    }
    return out;
}

struct CloseCase {
    const char* name;
    std::function<void(DialogTest&)> act;  // runs while the box is open
    std::vector<Expected> expected;        // hwnd fields are the dialog's
};

class AboutClosingTest : public DialogTest {
  protected:
    // Runs one way of closing the box and checks the outcome. The open_dialog call does not return
    // until the box is closed, so the action has to be queued with at_idle beforehand and runs
    // while the box is up. The handle is noted there too, because it can no longer be looked up
    // afterwards.
    void check_closing(const std::function<void()>& act, const std::vector<Expected>& expected) {
        start_with_owner();
        HWND box = 0;
        at_idle([&] {
            box = dialog();
            log().clear();
            act();
        });
        const USHORT result = open_dialog();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(check(decisions(log()), expected));
        EXPECT_EQ(wm().find(box), nullptr) << "the box is destroyed";
        // Once the box is gone, the owner's frame is active again and its client has the focus.
        EXPECT_EQ(wm().activation().active(), frame());
        EXPECT_EQ(wm().activation().focus(), client());
    }
};

// The high word of the second parameter is 1 because the command came from the pointer; the
// keyboard tests below expect 0 there.
TEST_F(AboutClosingTest, ClickOnOk) {
    check_closing(
        [&] {
            const Point ok = centre_of_control(DID_OK);
            click(ok.x, ok.y);
        },
        {{"dlg", {any, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 1)}}, {"dismissed", {1}}});
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from AboutClosingTest.
class AboutKeyClosingTest : public AboutClosingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AboutKeyClosingTest, KeyChoosesTheFocusedOk) {
    check_closing(
        [&] { key(GetParam()); },
        {{"dlg", {any, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0)}}, {"dismissed", {1}}});
}

INSTANTIATE_TEST_SUITE_P(EnterAndSpace, AboutKeyClosingTest, ::testing::Values("Enter", "Space"),
                         [](const auto& info) { return case_name(info.param); });

// Two messages reach the procedure: first the system command SC_CLOSE, then the WM_CLOSE that
// results from it. The box is dismissed once, on the second.
TEST_F(AboutClosingTest, AltF4IsTheSystemMenusCloseAndArrivesAsWmClose) {
    check_closing(
        [&] { key("Alt+F4"); },
        {{"dlg", {any, WM_SYSCOMMAND, SC_CLOSE, any}}, {"dlg", {any, WM_CLOSE, 0, 0}}, {"dismissed", {1}}});
}

TEST_F(AboutClosingTest, SystemMenusCloseArrivesAsWmClose) {
    check_closing(
        [&] {
            // The button is found by its frame id among the dialog's children, so the click does
            // not depend on the layout. The pull-down it opens then takes the letter.
            const Point button = centre_of(wm().tree().child_by_id(dialog(), controls::FID_SYSMENU));
            click(button.x, button.y);
            key("c");  // "~Close" in the pull-down
        },
        {{"dlg", {any, WM_SYSCOMMAND, SC_CLOSE, any}}, {"dlg", {any, WM_CLOSE, 0, 0}}, {"dismissed", {1}}});
}

// The inner at_idle is queued from within the outer one, so it runs after Escape has been handled.
// If the box is still there, Enter closes it; without that, open_dialog would not return.
TEST_F(DialogTest, EscapeSendsCancelWhichLeavesTheBoxOpen) {
    start_with_owner();
    HWND open_after_escape = 0;
    at_idle([&] {
        log().clear();
        key("Escape");
        at_idle([&] {
            open_after_escape = dialog();
            key("Enter");
        });
    });
    EXPECT_EQ(open_dialog(), 0);
    EXPECT_NE(open_after_escape, 0u);
    EXPECT_TRUE(check(decisions(log()), {{"dlg", {any, WM_COMMAND, DID_CANCEL, any}},
                                         {"dlg", {any, WM_COMMAND, DID_OK, any}},
                                         {"dismissed", {1}}}));
}

TEST_F(DialogTest, OkWithAHighWordOrAnotherIdLeavesTheBoxOpen) {
    start_with_owner();
    HWND still_open = 0;
    at_idle([&] {
        log().clear();
        // The low word is DID_OK but the high word is 1, so the whole parameter is 0x00010001. The
        // procedure must compare all of it, not just the low word.
        wm().post(dialog(), WM_COMMAND, MPFROM2SHORT(DID_OK, 1), 0);
        // 3 is neither DID_OK, which is 1, nor DID_CANCEL, which is 2.
        wm().post(dialog(), WM_COMMAND, 3, 0);
        at_idle([&] {
            still_open = dialog();
            key("Enter");
        });
    });
    EXPECT_EQ(open_dialog(), 0);
    EXPECT_NE(still_open, 0u);
    // The single dismissal belongs to the Enter key. Had a posted command closed the box, the
    // inner step would not have found it open.
    EXPECT_EQ(log().only({"dismissed"}).size(), 1u);
}

TEST_F(DialogTest, InitDialogComesFirstWithTheFirstTabStopAndTheFocusGoesThere) {
    start_with_owner();
    HWND ok = 0;
    HWND focus = 0;
    at_idle([&] {
        ok = control(DID_OK);
        focus = wm().activation().focus();
        key("Tab");  // the only tab stop: the focus stays
        at_idle([&] {
            // Checked at the next idle, when the Tab has been handled and a wrong focus change
            // would show.
            EXPECT_EQ(wm().activation().focus(), ok);
            key("Enter");
        });
    });
    open_dialog();
    EXPECT_EQ(focus, ok);
    const std::vector<Entry> seen = log().only({"dlg"});
    ASSERT_FALSE(seen.empty());
    // Nothing but the frame's creation comes before WM_INITDLG; the box is
    // shown and painted after it.
    std::size_t init = 0;
    while (init < seen.size() && seen[init].fields.at(1) != Value(WM_INITDLG))
        ++init;
    // Stops the test if WM_INITDIALOG never came, as seen[init] would then lie past the end.
    ASSERT_LT(init, seen.size());
    // The first parameter names the control that is to get the focus, here the OK button. The
    // second is 0 because the box is opened without creation data.
    EXPECT_EQ(seen[init].fields.at(2), Value(ok));
    EXPECT_EQ(seen[init].fields.at(3), Value(0));
    for (std::size_t i = 0; i < init; ++i) {
        EXPECT_NE(seen[i].fields.at(1), Value(WM_PAINT));
        EXPECT_NE(seen[i].fields.at(1), Value(WM_SHOW));
    }
}

}  // namespace
}  // namespace vwm::test
