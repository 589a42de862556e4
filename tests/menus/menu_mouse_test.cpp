// The menus under the mouse: clicking and dragging on the bar, choosing in
// a pull-down, and what the client receives.
#include "controls/controls.h"
#include "menu_fixture.h"

namespace vwm::test {
namespace {

// Drives the menu bar with mouse events and compares three things afterwards: which pull-down
// window is open, which item is highlighted, and which messages were logged for the client. The
// tests send input, call settle() so that the windows have acted on it, and only then look. Places
// inside a pull-down are asked for once it is open, because its rows have no position before that.
// Rectangles have their origin at the bottom left, so y is a lower edge and top() an upper one.
class MenuMouseTest : public MenuFixture {
  protected:
    void click_at(Point p) { click(p.x, p.y); }
    // A failed ASSERT returns from this helper alone, so the calling test goes on with its next
    // statement.
    void open_file() {
        click_at(bar_item(0));
        settle();
        ASSERT_NE(pulldown(), 0u);
    }
};

TEST_F(MenuMouseTest, ClickOpensThePullDownUnderItsItemAndClickAgainClosesIt) {
    click_at(bar_item(0));
    settle();
    const HWND file = pulldown();
    ASSERT_NE(file, 0u);
    // Ids come in row order and separators take a row too, which puts Exit at index 6. Both
    // separators carry the same id.
    EXPECT_EQ(pulldown_ids(), (std::vector<int>{kNew, kOpen, kSeparator, kSave, 114, kSeparator, kExit}));
    const Rect bar = screen_rect(menu_bar());
    const Rect pull = screen_rect(file);
    const Point item = bar_item(0);
    EXPECT_EQ(pull.top(), bar.y);  // hanging from the bar
    // The clicked point must lie strictly between the left and right edges of the pull-down, which
    // may itself start a little to the left of the item.
    EXPECT_TRUE(pull.x >= bar.x && pull.x < item.x && pull.right() > item.x) << pull.x << " " << pull.cx;
    EXPECT_TRUE(dump_entry(menu_bar())["menu"]["pulldown_open"].get<bool>());
    EXPECT_EQ(highlighted(menu_bar()), kFile);
    // The frame stays active; the pull-down never takes activation.
    EXPECT_EQ(wm().activation().active(), frame());
    EXPECT_TRUE(wm().find(file)->no_activate);
    EXPECT_TRUE(wm().find(file)->saves_bits());
    EXPECT_EQ(wm().find(file)->owner, frame());

    click_at(bar_item(0));
    settle();
    EXPECT_EQ(pulldown(), 0u);
    // -1 stands for no highlighted item. Closing also has to hand the focus back to the client and
    // give up the mouse capture, or later input would still go to the menus.
    EXPECT_EQ(highlighted(menu_bar()), -1);
    EXPECT_EQ(wm().activation().focus(), client());
    EXPECT_EQ(wm().activation().capture(), 0u);
}

TEST_F(MenuMouseTest, OpeningFileOrHelpSendsTheClientNoCommand) {
    for (int item : {0, 1}) {
        click_at(bar_item(item));
        settle();
        EXPECT_NE(pulldown(), 0u);
        // Closes the pull-down again, so that the second item is opened from an idle bar and not
        // by switching from the first.
        click_at(bar_item(item));
        settle();
    }
    EXPECT_TRUE(messages(WM_COMMAND).empty());
}

TEST_F(MenuMouseTest, ExitAndAboutPostTheirCommandFromTheMenu) {
    struct Case {
        int bar_index;
        int row;
        MPARAM command;
    };
    for (const Case c : {Case{0, kFileExitRow, 0x00000073}, Case{1, kHelpAboutRow, 0x000000C3}}) {
        SCOPED_TRACE(c.command);
        // Both cases run in one fixture, so the log is emptied or the second check would also find
        // the first command.
        log().clear();
        click_at(bar_item(c.bar_index));
        settle();
        click_at(pulldown_item(c.row));
        settle();
        EXPECT_TRUE(check(messages(WM_COMMAND), {{"msg", {client(), WM_COMMAND, c.command, kFromMenu}}}));
        // The menus closed before the command arrived.
        EXPECT_EQ(pulldown(), 0u);
        EXPECT_EQ(highlighted(menu_bar()), -1);
        EXPECT_EQ(wm().activation().focus(), client());
    }
}

TEST_F(MenuMouseTest, GreyedItemsAndSeparatorsChooseNothingAndLeaveThePullDownOpen) {
    open_file();
    const HWND file = pulldown();
    // These are the rows of File above Exit. Nothing settles between the clicks, so a row that
    // wrongly closed the menu shows up in the checks after the loop.
    for (int row : {kFileNewRow, 1, kFileSeparatorRow, kFileSaveRow, 4, 5}) {
        click_at(pulldown_item(row));
    }
    settle();
    EXPECT_TRUE(messages(WM_COMMAND).empty());
    // Comparing with the saved handle proves that the same window stayed open, which a test for
    // non-zero would not tell from closing and reopening.
    EXPECT_EQ(pulldown(), file);
    // Help's greyed items too.
    click_at(bar_item(1));
    settle();
    // Stops short of About, the one enabled item of Help, which would post its command and close
    // the menu.
    for (int row = 0; row < kHelpAboutRow; ++row)
        click_at(pulldown_item(row));
    settle();
    EXPECT_TRUE(messages(WM_COMMAND).empty());
    EXPECT_NE(pulldown(), 0u);
}

TEST_F(MenuMouseTest, ClickOutsideClosesTheMenusAndReachesNoWindow) {
    open_file();
    // The point has to lie outside the open pull-down, otherwise the click would count as one on
    // the menu.
    const Point inside_client = centre_of(client());
    click_at(inside_client);
    settle();
    EXPECT_EQ(pulldown(), 0u);
    EXPECT_EQ(highlighted(menu_bar()), -1);
    EXPECT_TRUE(messages(WM_BUTTON1DOWN).empty());
    // The release comes after the press that closed the menus, and it too must be swallowed: a
    // client seeing only the release would get half a click.
    EXPECT_TRUE(messages(WM_BUTTON1UP).empty());
    EXPECT_EQ(wm().activation().capture(), 0u);
    // The next click is an ordinary one again.
    click_at(inside_client);
    settle();
    // Exactly one: the new click arrives, and the one that closed the menus was not merely
    // delayed.
    EXPECT_EQ(messages(WM_BUTTON1DOWN).size(), 1u);
}

TEST_F(MenuMouseTest, DraggingAcrossTheBarSwitchesPullDowns) {
    const Point file = bar_item(0);
    const Point help = bar_item(1);
    press(file.x, file.y);
    settle();
    // The first id is enough to tell the two pull-downs apart.
    EXPECT_EQ(pulldown_ids().front(), kNew);
    move(help.x, help.y);
    settle();
    EXPECT_EQ(pulldown_ids().front(), kHelpForHelp);
    EXPECT_EQ(highlighted(menu_bar()), kHelp);
    move(file.x, file.y);
    settle();
    EXPECT_EQ(pulldown_ids().front(), kNew);
    // No settle() between this move and the release, so the switch to Help and the release on it
    // are handled back to back.
    move(help.x, help.y);
    release(help.x, help.y);
    settle();
    // Released on the bar item itself: Help stays open.
    EXPECT_EQ(pulldown_ids().front(), kHelpForHelp);
    EXPECT_TRUE(messages(WM_COMMAND).empty());
}

TEST_F(MenuMouseTest, PressDragAndReleaseOnAnItemChoosesIt) {
    const Point file = bar_item(0);
    press(file.x, file.y);
    settle();
    // The rows can be located only now that the press has opened the pull-down; the button stays
    // down until the release below.
    const Point exit = pulldown_item(kFileExitRow);
    const Point save = pulldown_item(kFileSaveRow);
    move(save.x, save.y);
    settle();
    // The mouse does not rest on a greyed item.
    EXPECT_EQ(highlighted(pulldown()), -1);
    move(exit.x, exit.y);
    settle();
    EXPECT_EQ(highlighted(pulldown()), kExit);
    release(exit.x, exit.y);
    settle();
    EXPECT_TRUE(check(messages(WM_COMMAND), {{"msg", {client(), WM_COMMAND, 0x73, kFromMenu}}}));
}

TEST_F(MenuMouseTest, DragReleasedOutsideTheMenusClosesThemWithoutCommand) {
    const Point file = bar_item(0);
    const Point away = centre_of(client());
    // Press, move and release follow each other without settling, so the menus must cope with a
    // drag that ends before anything was looked at.
    press(file.x, file.y);
    move(away.x, away.y);
    release(away.x, away.y);
    settle();
    EXPECT_EQ(pulldown(), 0u);
    EXPECT_TRUE(messages(WM_COMMAND).empty());
    EXPECT_TRUE(messages(WM_BUTTON1UP).empty());
}

TEST_F(MenuMouseTest, ClosingAPullDownRestoresWhatItCovered) {
    const gfx::Framebuffer& fb = wm().framebuffer();
    const Rect area = screen_rect(client());
    // Every third pixel in both directions is sampled. The second loop walks the same grid, so
    // equal indexes mean equal places.
    std::vector<gfx::Color> before;
    for (int y = area.y; y < area.top(); y += 3) {
        for (int x = area.x; x < area.right(); x += 3)
            before.push_back(fb.pixel(x, y));
    }
    open_file();
    // Drops whatever opening the menu logged; a WM_PAINT found later can only stem from closing
    // it.
    log().clear();
    click_at(bar_item(0));
    settle();
    std::vector<gfx::Color> after;
    for (int y = area.y; y < area.top(); y += 3) {
        for (int x = area.x; x < area.right(); x += 3)
            after.push_back(fb.pixel(x, y));
    }
    EXPECT_EQ(before, after);
    // Put back from saved bits: the client is not asked to repaint.
    EXPECT_TRUE(messages(WM_PAINT).empty());
}

}  // namespace
}  // namespace vwm::test

namespace vwm::test {
namespace {

// The frame spans x 860 to 860 + 164 = 1024 and stands on y 0, which leaves a pull-down no space
// beneath the bar.
TEST_F(MenuMouseTest, PullDownsStayOnTheScreen) {
    // Near the bottom right corner there is no room below the bar, nor to the right of Help.
    ASSERT_TRUE(
        controls::set_window_pos(wm(), frame(), HWND_TOP, Rect{860, 0, 164, 110}, SWP_MOVE | SWP_SIZE));
    pump();
    for (int item : {0, 1}) {
        SCOPED_TRACE(item);
        click_at(bar_item(item));
        settle();
        ASSERT_NE(pulldown(), 0u);
        const Rect bar = screen_rect(menu_bar());
        const Rect pull = screen_rect(pulldown());
        // The usual placement turned over: the lower edge of the pull-down meets the upper edge of
        // the bar.
        EXPECT_EQ(pull.y, bar.top()) << "opens above the bar";
        EXPECT_LE(pull.right(), wm().screen_size().cx);
        EXPECT_GE(pull.top(), pull.y);
        EXPECT_LE(pull.top(), wm().screen_size().cy);
        if (item == 1) {
            // Equality, not just fitting: Help is shifted left as far as needed and no further.
            EXPECT_EQ(pull.right(), wm().screen_size().cx) << "moved left to fit";
        }
        click_at(bar_item(item));
        settle();
    }
}

}  // namespace
}  // namespace vwm::test
