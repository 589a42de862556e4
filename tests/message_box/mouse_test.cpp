// Answering a message box with the mouse: a click chooses; a press that is
// released somewhere else chooses nothing.
#include "message_box_fixture.h"

namespace vwm::test {
namespace {

TEST_F(MessageBoxTest, AClickChoosesItsButton) {
    for (USHORT id : {MBID_YES, MBID_NO}) {
        SCOPED_TRACE(id);
        start_with_owner();
        at_idle([this, id] {
            const Point p = button_centre(id);
            click(p.x, p.y);
        });
        EXPECT_EQ(ask(), id);
        EXPECT_EQ(box(), 0u);
    }
}

TEST_F(MessageBoxTest, PressOnYesReleasedOutsideChoosesNothing) {
    start_with_owner();
    at_idle([this] {
        const Point yes = button_centre(MBID_YES);
        const Rect frame = screen_rect(box());
        press(yes.x, yes.y);
        move(frame.x - 20, frame.y - 20);
        release(frame.x - 20, frame.y - 20);
        // Still open: a key answers it.
        key("n");
    });
    EXPECT_EQ(ask(), MBID_NO);
}

TEST_F(MessageBoxTest, MovingBackOverThePressedButtonChoosesItAgain) {
    start_with_owner();
    at_idle([this] {
        const Point no = button_centre(MBID_NO);
        const Rect frame = screen_rect(box());
        press(no.x, no.y);
        move(frame.x - 20, no.y);
        move(no.x, no.y);
        release(no.x, no.y);
    });
    EXPECT_EQ(ask(), MBID_NO);
}

TEST_F(MessageBoxTest, ReleasingOverTheOtherButtonChoosesNeither) {
    start_with_owner();
    at_idle([this] {
        const Point yes = button_centre(MBID_YES);
        const Point no = button_centre(MBID_NO);
        press(yes.x, yes.y);
        move(no.x, no.y);
        release(no.x, no.y);
        key("Enter");  // the pressed button took the focus
    });
    EXPECT_EQ(ask(kExitStyle | MB_DEFBUTTON2), MBID_YES);
}

}  // namespace
}  // namespace vwm::test
