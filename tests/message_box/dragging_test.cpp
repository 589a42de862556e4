// MB_MOVEABLE: the user drags the box by its title bar; without it the box
// stays where it is.
#include "message_box_fixture.h"

namespace vwm::test {
namespace {

TEST_F(MessageBoxTest, DraggingTheTitleBarMovesOnlyAMoveableBox) {
    struct Case {
        USHORT style;
        Point expected_shift;
    };
    for (const Case& c : {Case{kExitStyle, Point{-150, 90}}, Case{MB_YESNO | MB_ICONQUESTION, Point{0, 0}}}) {
        SCOPED_TRACE(c.style);
        start_with_owner();
        Rect before{}, after{};
        bool painted_while_open = false;
        at_idle([&] {
            before = screen_rect(box());
            const Point grab = centre_of(wm().tree().child_by_id(box(), controls::FID_TITLEBAR));
            log().clear();
            press(grab.x, grab.y);
            move(grab.x - 75, grab.y + 45);
            move(grab.x - 150, grab.y + 90);
            release(grab.x - 150, grab.y + 90);
            at_idle([&] {
                after = screen_rect(box());
                painted_while_open = !log().only({"painted"}).empty();
                key("y");
            });
        });
        EXPECT_EQ(ask(c.style), MBID_YES);
        EXPECT_EQ(after, before.translated(c.expected_shift.x, c.expected_shift.y));
        // What the moved box uncovered of the owner was painted while it was open.
        EXPECT_EQ(painted_while_open, (c.expected_shift != Point{0, 0}));
    }
}

}  // namespace
}  // namespace vwm::test
