// While a message box is open the rest of the application takes no input
// but still repaints; afterwards everything is as it was. Boxes nest.
#include "message_box_fixture.h"

namespace vwm::test {
namespace {

// Checks what message_box does to the other windows while its modal loop runs, and what it puts
// back afterwards. ask() blocks until the box is answered, so a test first queues an action with
// at_idle; that action runs inside the loop, notes the state in captured locals and supplies the
// key or the destruction that ends the box. Checks on those locals follow once ask() has returned.
// An action that calls ask() itself nests a second loop in the first.
bool is_input_message(const Entry& e) {
    const Value msg = e.fields.at(1);
    for (USHORT m : {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_MOUSEMOVE, WM_CHAR}) {
        if (msg == Value(m))
            return true;
    }
    return false;
}

TEST_F(MessageBoxTest, OwnerTakesNoInputWhileOpenAndIsEnabledAfterwards) {
    start_with_owner();
    // Starts as the opposite of what is expected, so the test fails if the idle action never runs.
    bool owner_enabled_in_dump = true;
    HWND active_while_open = 0;
    at_idle([&] {
        owner_enabled_in_dump = dump_entry(frame()).at("enabled").get<bool>();
        const Point c = centre_of(client());
        click(c.x, c.y);
        double_click(c.x, c.y);
        at_idle([&] { active_while_open = wm().activation().active(); });
        key("y");
    });
    EXPECT_EQ(ask(), MBID_YES);
    EXPECT_FALSE(owner_enabled_in_dump);
    EXPECT_NE(active_while_open, 0u);
    EXPECT_NE(active_while_open, frame()) << "a click on the owner must leave the box in front";
    // The log is read after ask() has returned, so the y that chose Yes must not have reached the
    // client either.
    for (const Entry& e : log().entries())
        EXPECT_FALSE(is_input_message(e)) << to_string(e);
    EXPECT_TRUE(dump_entry(frame()).at("enabled").get<bool>());
    EXPECT_EQ(wm().activation().active(), frame());
    EXPECT_EQ(wm().activation().focus(), client());
}

TEST_F(MessageBoxTest, EveryOtherTopLevelWindowIsDisabledAndOnlyThoseAreEnabledAgain) {
    start_with_owner();
    HWND other_client = 0;
    const HWND other = create_frame(FCF_TITLEBAR, Rect{10, 10, 150, 100}, &other_client, "Other");
    HWND off_client = 0;
    const HWND already_off = create_frame(FCF_TITLEBAR, Rect{800, 10, 150, 100}, &off_client, "Off");
    // Disabled before the box opens, so closing the box must not enable it: only windows that the
    // box itself disabled come back.
    wm().enable_window(already_off, false);
    // Brings the owner back to the front after the other frames were created. Without SWP_MOVE or
    // SWP_SIZE the empty rectangle is ignored.
    controls::set_window_pos(wm(), frame(), HWND_TOP, Rect{}, SWP_ZORDER | SWP_ACTIVATE);
    pump();
    std::vector<bool> enabled_while_open;
    at_idle([&] {
        for (HWND h : {frame(), other, already_off, box()})
            enabled_while_open.push_back(!wm().find(h)->disabled());
        key("n");
    });
    EXPECT_EQ(ask(), MBID_NO);
    EXPECT_EQ(enabled_while_open, (std::vector<bool>{false, false, false, true}));
    EXPECT_FALSE(wm().find(frame())->disabled());
    EXPECT_FALSE(wm().find(other)->disabled());
    EXPECT_TRUE(wm().find(already_off)->disabled());
}

TEST_F(MessageBoxTest, MovingTheBoxAwayRepaintsWhatItUncoveredBeforeTheAnswer) {
    start_with_owner();
    Rect expected{};
    at_idle([&] {
        const Rect was = screen_rect(box());
        const Rect owner_area = screen_rect(client());
        const Rect uncovered = was.intersect(owner_area);
        // Paint rectangles are relative to the client area: with the client at (220, 190), an
        // overlap starting at (400, 300) is logged from (180, 110).
        expected = uncovered.translated(-owner_area.x, -owner_area.y);
        // Drops the paints from start-up and from opening the box, leaving the one caused by the
        // move.
        log().clear();
        controls::set_window_pos(wm(), box(), 0, Rect{0, 0, 0, 0}, SWP_MOVE);
        key("y");
    });
    const USHORT answer = ask();
    // Logged after ask() returns, so the order of entries shows that the repaint came first.
    log().add("answered", {answer});
    EXPECT_TRUE(check(log().only({"painted", "answered"}),
                      {
                          {"painted", {expected.x, expected.y, expected.right(), expected.top()}},
                          {"answered", {MBID_YES}},
                      }));
}

TEST_F(MessageBoxTest, NestedBoxesUnwindInOrder) {
    start_with_owner();
    std::vector<std::string> order;
    HWND outer = 0;
    bool outer_enabled_during_inner = true;
    at_idle([&] {
        outer = box();
        // Must be queued before the inner ask(), which does not return until this action has
        // answered it.
        at_idle([&] {
            outer_enabled_during_inner = !wm().find(outer)->disabled();
            key("n");  // answers the inner box
            // Queued while the inner box is still open; it has to outlast that box and reach the
            // outer one.
            key("y");  // then the outer one
        });
        const USHORT inner = ask(MB_YESNO, client(), "Inner?", "Inner");
        order.push_back("inner " + std::to_string(inner));
        EXPECT_EQ(wm().activation().active(), outer);
        EXPECT_EQ(wm().activation().focus(), box_button(MBID_YES));
    });
    const USHORT result = ask();
    order.push_back("outer " + std::to_string(result));
    // 7 is MBID_NO and 6 is MBID_YES.
    EXPECT_EQ(order, (std::vector<std::string>{"inner 7", "outer 6"}));
    EXPECT_FALSE(outer_enabled_during_inner);
    EXPECT_EQ(wm().find(outer), nullptr);
    EXPECT_FALSE(wm().find(frame())->disabled());
}

TEST_F(MessageBoxTest, DestroyingTheOwnerWhileOpenEndsTheBoxWithAnError) {
    start_with_owner();
    // No key is sent, so ask() can return only because the owner's destruction ends the loop.
    at_idle([&] { wm().destroy_window(frame()); });
    EXPECT_EQ(ask(), MBID_ERROR);
    EXPECT_EQ(box(), 0u);
    EXPECT_TRUE(wm().tree().top_level_windows().empty());
}

}  // namespace
}  // namespace vwm::test
