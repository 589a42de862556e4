// The menus from the keyboard: entering the bar, opening pull-downs,
// moving, choosing by mnemonic and Enter, and backing out with Escape.
#include "controls/class_names.h"
#include "menu_fixture.h"

namespace vwm::test {
namespace {

using MenuKeyboardTest = MenuFixture;

// Both chords run against one frame, so the second case also shows that the first left the menus
// completely. The frame has to stay active throughout, because opening a menu moves the focus but
// not the activation.
TEST_F(MenuKeyboardTest, AltMnemonicOpensThatPullDownWithItsFirstItemHighlighted) {
    struct Case {
        const char* chord;
        int bar_item;
        int first_id;
    };
    for (const Case c : {Case{"Alt+F", kFile, kNew}, Case{"Alt+H", kHelp, kHelpForHelp}}) {
        SCOPED_TRACE(c.chord);
        key(c.chord);
        settle();
        // Stops the test here when nothing opened, since front() on an empty list of ids would be
        // undefined.
        ASSERT_NE(pulldown(), 0u);
        EXPECT_EQ(highlighted(menu_bar()), c.bar_item);
        EXPECT_EQ(pulldown_ids().front(), c.first_id);
        EXPECT_EQ(highlighted(pulldown()), c.first_id);
        EXPECT_EQ(wm().activation().active(), frame());
        key("Escape");
        // One Escape closes the pull-down and the next leaves the bar, so the following chord
        // starts from the client again.
        key("Escape");
        settle();
        EXPECT_EQ(pulldown(), 0u);
    }
    // The log is not cleared between the chords, so this covers both: opening and backing out
    // sends no command.
    EXPECT_TRUE(messages(WM_COMMAND).empty());
}

TEST_F(MenuKeyboardTest, F10OrAltAloneEntersTheBarWithoutOpeningAPullDown) {
    for (const char* chord : {"F10", "Alt"}) {
        SCOPED_TRACE(chord);
        key(chord);
        settle();
        EXPECT_EQ(highlighted(menu_bar()), kFile);
        EXPECT_EQ(pulldown(), 0u);
        // The bar window itself takes the focus here, which is how later arrow keys reach it;
        // leaving has to hand the focus back to the client.
        EXPECT_EQ(wm().activation().focus(), menu_bar());
        key(chord);  // the same key leaves again
        settle();
        EXPECT_EQ(highlighted(menu_bar()), -1);
        EXPECT_EQ(wm().activation().focus(), client());
    }
}

TEST_F(MenuKeyboardTest, F10RightDownOpensHelp) {
    key("F10");
    key("Right");
    settle();
    EXPECT_EQ(highlighted(menu_bar()), kHelp);
    EXPECT_EQ(pulldown(), 0u);
    key("Down");
    settle();
    EXPECT_EQ(pulldown_ids().front(), kHelpForHelp);
    EXPECT_EQ(highlighted(pulldown()), kHelpForHelp);
    EXPECT_TRUE(messages(WM_COMMAND).empty());
}

// The ring has three stops: File, Help and the system menu. F10 starts on File, so three Rights
// come back to it, and the first Left then wraps backwards to the system menu. The steps depend on
// one another, each starting where the last one ended.
TEST_F(MenuKeyboardTest, LeftAndRightWrapThroughTheSystemMenu) {
    key("F10");
    settle();
    const struct {
        const char* chord;
        bool on_system_menu;
        int id;
    } steps[] = {
        {"Right", false, kHelp}, {"Right", true, controls::FID_SYSMENU},
        {"Right", false, kFile}, {"Left", true, controls::FID_SYSMENU},
        {"Left", false, kHelp},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.chord + std::string(" to ") + std::to_string(step.id));
        key(step.chord);
        settle();
        // The system menu's button is a window apart from the bar, so crossing between them must
        // move both the highlight and the focus.
        const HWND here = step.on_system_menu ? system_button() : menu_bar();
        const HWND other = step.on_system_menu ? menu_bar() : system_button();
        EXPECT_EQ(highlighted(here), step.id);
        EXPECT_EQ(highlighted(other), -1);  // one place is highlighted at a time
        EXPECT_EQ(wm().activation().focus(), here);
        EXPECT_EQ(pulldown(), 0u);
    }
}

TEST_F(MenuKeyboardTest, ArrowsSwitchOpenPullDownsAndMoveSkippingSeparators) {
    key("Alt+F");
    key("Down");
    settle();
    EXPECT_EQ(highlighted(pulldown()), kOpen);
    key("Down");  // over the separator
    settle();
    EXPECT_EQ(highlighted(pulldown()), kSave);
    // From Save the three Ups go to Open, to New and round to Exit; the first passes the separator
    // in row 2 again.
    key("Up");
    key("Up");
    key("Up");  // wraps from the first to the last
    settle();
    EXPECT_EQ(highlighted(pulldown()), kExit);
    key("Right");  // the open pull-down follows the bar
    settle();
    EXPECT_EQ(pulldown_ids().front(), kHelpForHelp);
    EXPECT_EQ(highlighted(menu_bar()), kHelp);
}

TEST_F(MenuKeyboardTest, MnemonicsChooseEnabledItemsOnly) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<Expected> commands;
        bool still_open;
    };
    // The first message parameter is the chosen item's id: 0x73 is 115, kExit, and 0xC3 is 195,
    // kAbout. Rows with no command expect the pull-down to stay open, whether the letter belongs
    // to a greyed item or to none.
    const Case cases[] = {
        {{"Alt+F", "e"}, {{"msg", {client(), WM_COMMAND, 0x00000073, kFromMenu}}}, false},
        {{"Alt+F", "Shift+E"}, {{"msg", {client(), WM_COMMAND, 0x00000073, kFromMenu}}}, false},
        {{"Alt+H", "a"}, {{"msg", {client(), WM_COMMAND, 0x000000C3, kFromMenu}}}, false},
        {{"Alt+F", "n"}, {}, true},
        {{"Alt+F", "o"}, {}, true},
        {{"Alt+F", "s"}, {}, true},
        {{"Alt+F", "a"}, {}, true},
        {{"Alt+H", "h"}, {}, true},
        {{"Alt+H", "k"}, {}, true},
        {{"Alt+H", "i"}, {}, true},
        {{"Alt+F", "q"}, {}, true},  // names nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys[0] + " then " + c.keys[1]);
        // The expected list is for this case alone, so commands from earlier cases must not remain
        // in the log.
        log().clear();
        for (const auto& k : c.keys)
            key(k);
        settle();
        EXPECT_TRUE(check(messages(WM_COMMAND), c.commands));
        EXPECT_EQ(pulldown() != 0, c.still_open);
        // Leaves whatever is still open, after the open state has been checked, so that the next
        // chord does not start inside a menu.
        key("Escape");
        key("Escape");
        settle();
    }
}

TEST_F(MenuKeyboardTest, EnterChoosesTheHighlightedItemUnlessItIsGreyed) {
    key("Alt+F");
    key("Enter");  // on New, greyed
    settle();
    // Checked before the next Enter, which does send a command; the greyed item must neither send
    // one nor close the pull-down.
    EXPECT_TRUE(messages(WM_COMMAND).empty());
    EXPECT_EQ(highlighted(pulldown()), kNew);
    key("Up");  // wraps to Exit
    key("Enter");
    settle();
    EXPECT_TRUE(check(messages(WM_COMMAND), {{"msg", {client(), WM_COMMAND, 0x73, kFromMenu}}}));
    EXPECT_EQ(pulldown(), 0u);
    EXPECT_EQ(wm().activation().focus(), client());
}

TEST_F(MenuKeyboardTest, EscapeClosesThePullDownThenLeavesTheBar) {
    key("Alt+H");
    key("Escape");
    settle();
    EXPECT_EQ(pulldown(), 0u);
    EXPECT_EQ(highlighted(menu_bar()), kHelp);
    EXPECT_EQ(wm().activation().focus(), menu_bar());
    key("Escape");
    settle();
    EXPECT_EQ(highlighted(menu_bar()), -1);
    EXPECT_EQ(wm().activation().focus(), client());
    EXPECT_TRUE(messages(WM_COMMAND).empty());
    // The keys went to the menus, not to the client.
    EXPECT_EQ(messages(WM_CHAR).size(), 1u);  // only Alt+H itself passed through the client
}

TEST_F(MenuKeyboardTest, KeysTheMenusDoNotTakeStillReachTheFrame) {
    key("Alt+Q");  // no bar item has Q
    key("Alt+F4");
    // The unmatched Alt+Q must open nothing and must not keep Alt+F4 from becoming a close.
    settle();
    EXPECT_EQ(pulldown(), 0u);
    EXPECT_EQ(messages(WM_CLOSE).size(), 1u);
}

// Alt+F4 closes the window from the menus too: they end first, and the
// frame's close comes as it does from anywhere else.
TEST_F(MenuKeyboardTest, AltF4InTheMenusLeavesThemAndClosesTheWindow) {
    const char* const ways_in[] = {"F10", "Alt+F"};
    // The log keeps growing across the passes, so the expected number of WM_CLOSE messages is the
    // pass number: 1 after F10, 2 after Alt+F. The second pass uses the same frame, so the window
    // has to outlive the first WM_CLOSE.
    for (std::size_t closes = 1; closes <= std::size(ways_in); ++closes) {
        const char* into = ways_in[closes - 1];
        SCOPED_TRACE(into);
        key(into);
        settle();
        // Both ways in highlight File, though F10 opens no pull-down. Without this check, Alt+F4
        // could pass from outside the menus and prove nothing.
        ASSERT_EQ(highlighted(menu_bar()), kFile);
        key("Alt+F4");
        settle();
        EXPECT_EQ(pulldown(), 0u);
        EXPECT_EQ(highlighted(menu_bar()), -1);
        EXPECT_EQ(wm().activation().focus(), client());
        EXPECT_EQ(messages(WM_CLOSE).size(), closes);
        EXPECT_TRUE(messages(WM_COMMAND).empty());
    }
}

}  // namespace
}  // namespace vwm::test
