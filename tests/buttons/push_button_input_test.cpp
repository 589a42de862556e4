// What mouse and keys do to a push button, and what its owner hears.
#include "button_fixture.h"

namespace vwm::test {
namespace {

// Second parameter of the WM_COMMAND: the source is a push button, and the other half is 1 when
// the pointer chose it.
constexpr MPARAM kByMouse = MPFROM2SHORT(CMDSRC_PUSHBUTTON, 1);
// The same source with 0 for the pointer half. Space and Enter give this, and so does a call to
// press_button.
constexpr MPARAM kByKey = MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0);

TEST_F(PushButtonTest, AClickTakesTheFocusAndTellsTheOwner) {
    const HWND button = add_button(42, "~Press", Rect{20, 20, 80, 24});
    pump();
    // Cleared after pump, so that messages from creating the button do not count as results of the
    // click.
    log().clear();
    const Point c = centre_of(button);
    click(c.x, c.y);
    run();
    // The first parameter carries the button's id, 42, and there must be exactly one command for
    // the press and release together.
    EXPECT_TRUE(check(commands_and_keys(), {{"msg", {client(), WM_COMMAND, MPFROM2SHORT(42, 0), kByMouse}}}));
    EXPECT_EQ(wm().activation().focus(), button);
    EXPECT_FALSE(pressed(button));
    // A capture of 0 means that no window holds the mouse any more.
    EXPECT_EQ(wm().activation().capture(), 0u);
}

TEST_F(PushButtonTest, TheButtonSinksOnlyWhileThePointerIsOverIt) {
    const HWND button = add_button(7, "Hold", Rect{20, 20, 80, 24});
    pump();
    log().clear();
    const Point c = centre_of(button);
    std::vector<bool> states;
    // Samples the pressed state. Queued through at_idle between the mouse events, it sees the
    // state after each step and not just the final one.
    const auto look = [&] { states.push_back(pressed(button)); };
    press(c.x, c.y);
    at_idle(look);
    // The button is 80 by 24, so 100 pixels from its centre is well outside in either direction.
    move(c.x + 100, c.y);  // off it: it comes up, and it keeps the mouse
    at_idle(look);
    move(c.x, c.y);  // back: down again
    at_idle(look);
    move(c.x, c.y + 100);
    release(c.x, c.y + 100);  // released outside: nothing chosen
    at_idle(look);
    run();
    // One sample per look: pressed, dragged off, dragged back, released outside.
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(commands_and_keys().empty());
    EXPECT_EQ(wm().activation().capture(), 0u);
}

TEST_F(PushButtonTest, SpaceAndEnterPressTheFocusedButtonOtherKeysGoToTheOwner) {
    const HWND button = add_button(9, "~Go", Rect{20, 20, 80, 24});
    // Keys go to the window with the focus, so the button must have it before any are sent.
    ASSERT_TRUE(controls::focus_button(wm(), button));
    pump();
    log().clear();
    for (const char* k : {"Space", "Enter", "x", "Tab", "Alt+g"})
        key(k);
    run();
    // Space and Enter become commands and are not passed on as keys. The others reach the owner as
    // WM_CHAR with the character and virtual key in the second parameter. Alt+g is passed on too,
    // although the button's text marks G as its mnemonic: the button does not act on that itself.
    EXPECT_TRUE(check(commands_and_keys(), {
                                               {"msg", {client(), WM_COMMAND, MPFROM2SHORT(9, 0), kByKey}},
                                               {"msg", {client(), WM_COMMAND, MPFROM2SHORT(9, 0), kByKey}},
                                               {"msg", {client(), WM_CHAR, any, MPFROM2SHORT('x', 0)}},
                                               {"msg", {client(), WM_CHAR, any, MPFROM2SHORT(0, VK_TAB)}},
                                               {"msg", {client(), WM_CHAR, any, MPFROM2SHORT('g', 0)}},
                                           }));
}

TEST_F(PushButtonTest, ADisabledButtonIgnoresMouseKeysAndFocus) {
    const HWND button = add_button(5, "Off", Rect{20, 20, 80, 24});
    wm().enable_window(button, false);
    // Puts the focus on a known window, so that a click wrongly moving it to the button would
    // show.
    wm().activation().set_focus(client());
    pump();
    log().clear();
    const Point c = centre_of(button);
    click(c.x, c.y);
    run();
    EXPECT_TRUE(commands_and_keys().empty());
    EXPECT_EQ(wm().activation().focus(), client());
    // The direct calls refuse a disabled button as well and report it by returning false.
    EXPECT_FALSE(controls::focus_button(wm(), button));
    EXPECT_FALSE(controls::press_button(wm(), button));
    // Disabling it in the middle of a press lets it go without a command.
    wm().enable_window(button, true);
    press(c.x, c.y);
    // Has to be queued between the press and the release. Disabled any later, the button would
    // already have sent its command.
    at_idle([&] { wm().enable_window(button, false); });
    release(c.x, c.y);
    run();
    EXPECT_TRUE(commands_and_keys().empty());
    EXPECT_FALSE(pressed(button));
}

TEST_F(PushButtonTest, NoPointerFocusStyleKeepsTheFocusWhereItWas) {
    // BS_NOPOINTERFOCUS affects only the focus: the click must still send the usual mouse command.
    const HWND button = add_button(3, "Quiet", Rect{20, 20, 80, 24}, BS_PUSHBUTTON | BS_NOPOINTERFOCUS);
    wm().activation().set_focus(client());
    pump();
    log().clear();
    const Point c = centre_of(button);
    click(c.x, c.y);
    run();
    EXPECT_EQ(wm().activation().focus(), client());
    EXPECT_TRUE(check(commands_and_keys(), {{"msg", {client(), WM_COMMAND, MPFROM2SHORT(3, 0), kByMouse}}}));
}

TEST_F(PushButtonTest, WithoutAnOwnerTheParentHearsTheCommand) {
    // The last argument leaves the owner at 0. The client is still the parent, so the command
    // lands in the same log.
    const HWND button = add_button(11, "Orphan", Rect{20, 20, 80, 24}, BS_PUSHBUTTON, false);
    pump();
    log().clear();
    EXPECT_TRUE(controls::press_button(wm(), button));
    pump();
    EXPECT_TRUE(check(commands_and_keys(), {{"msg", {client(), WM_COMMAND, MPFROM2SHORT(11, 0), kByKey}}}));
}

TEST_F(PushButtonTest, TheDefaultStyleCanBeQueriedAndSet) {
    // Both buttons share a parent, and the test moves the default mark itself by setting one and
    // clearing the other.
    const HWND plain = add_button(1, "A", Rect{20, 20, 60, 24});
    const HWND marked = add_button(2, "B", Rect{100, 20, 60, 24}, BS_PUSHBUTTON | BS_DEFAULT);
    EXPECT_FALSE(controls::is_default_button(*wm().find(plain)));
    EXPECT_TRUE(controls::is_default_button(*wm().find(marked)));
    EXPECT_TRUE(controls::set_default_button(wm(), plain, true));
    EXPECT_TRUE(controls::set_default_button(wm(), marked, false));
    EXPECT_TRUE(controls::is_default_button(*wm().find(plain)));
    EXPECT_FALSE(controls::is_default_button(*wm().find(marked)));
    // Only push buttons can be made default.
    EXPECT_FALSE(controls::set_default_button(wm(), client(), true));
    // A handle that belongs to no window must give false, just like a window that is not a push
    // button.
    EXPECT_FALSE(controls::set_default_button(wm(), 0x7fff1234u, true));
    EXPECT_FALSE(controls::is_default_button(*wm().find(client())));
    EXPECT_FALSE(controls::press_button(wm(), client()));
    EXPECT_FALSE(controls::focus_button(wm(), client()));
    // Creating a button does not give it the focus; only the focus_button call below does.
    EXPECT_FALSE(controls::button_has_focus(wm(), plain));
    EXPECT_TRUE(controls::focus_button(wm(), plain));
    EXPECT_TRUE(controls::button_has_focus(wm(), plain));
}

}  // namespace
}  // namespace vwm::test
