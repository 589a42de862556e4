// Moving a frame: by dragging its title bar and with the Move command's keys.
#include "frame_fixture.h"
#include "gfx/system_colors.h"

namespace vwm::test {
namespace {

using gfx::sys_color;
using gfx::SysColor;

TEST_F(FrameTest, DraggingTheTitleBarMovesTheFrameLiveWithThePointer) {
    open_frame();
    const Point grab = title_point();
    press(grab.x, grab.y);
    // y grows upwards, so -20 lowers the frame: from (200, 150) it goes to (230, 130) while the
    // button is still held.
    move(grab.x + 30, grab.y - 20);
    at_idle([&] {
        EXPECT_EQ(screen_rect(frame()), (Rect{230, 130, 400, 300}));
        EXPECT_EQ(wm().activation().capture(), frame());
        EXPECT_EQ(cursor(), CursorShape::Move);
    });
    // Offsets count from the grab point, not from the last step: 200 + 55 = 255 and 150 - 45 =
    // 105.
    move(grab.x + 55, grab.y - 45);
    release(grab.x + 55, grab.y - 45);
    run();

    EXPECT_EQ(screen_rect(frame()), (Rect{255, 105, 400, 300}));
    EXPECT_EQ(wm().activation().capture(), 0u);
    EXPECT_TRUE(client_sizes().empty()) << "moving never sizes the client";
    // The title bar is drawn at the new place and the desktop shows where the frame was.
    const Rect title = screen_rect(child(controls::FID_TITLEBAR));
    EXPECT_EQ(wm().framebuffer().pixel(title.x + 2, title.y + 2), sys_color(SysColor::ActiveTitle));
    // This is pixel (597, 447), inside the old top-right corner. The moved frame reaches up only
    // to y 404, so the desktop must have been repainted there.
    EXPECT_EQ(wm().framebuffer().pixel(kFrameRect.right() - 3, kFrameRect.top() - 3),
              sys_color(SysColor::Desktop));
}

TEST_F(FrameTest, AClickOnTheTitleBarLeavesTheFrameWhereItIs) {
    open_frame();
    const Point grab = title_point();
    click(grab.x, grab.y);
    run();
    EXPECT_EQ(screen_rect(frame()), kFrameRect);
    EXPECT_EQ(wm().activation().capture(), 0u);
    EXPECT_NE(cursor(), CursorShape::Move);
}

TEST_F(FrameTest, AFrameThatIsNotMoveableIgnoresDragAndMoveCommand) {
    open_frame();
    // The flag is cleared in the frame's own data after creation, so both ways of moving have to
    // look at it when they start.
    extra().moveable = false;
    const Point grab = title_point();
    press(grab.x, grab.y);
    move(grab.x + 40, grab.y + 40);
    release(grab.x + 40, grab.y + 40);
    // Posted at idle, so that the command arrives after the drag has been dealt with. Had it been
    // obeyed, Right would have moved the frame to x 208 and Enter kept it there.
    at_idle([&] { wm().post(frame(), WM_SYSCOMMAND, SC_MOVE, MPFROM2SHORT(CMDSRC_MENU, 0)); });
    key("Right");
    key("Enter");
    run();
    EXPECT_EQ(screen_rect(frame()), kFrameRect);
    EXPECT_EQ(wm().activation().focus(), client()) << "the Move command did not take the focus";
}

struct KeyboardMoveCase {
    const char* name;
    std::vector<std::string> keys;  // after the Move command; the last one ends it
    Rect expected;
};

TEST_F(FrameTest, MoveCommandMovesByArrowKeysUntilEnterOrEscape) {
    // In the first case two Rights give 200 + 16 = 216 and one Up gives 150 + 8 = 158. With Ctrl,
    // two Downs and a Left give 148 and 199.
    const KeyboardMoveCase cases[] = {
        {"arrows move by 8, Enter keeps", {"Right", "Right", "Up", "Enter"}, Rect{216, 158, 400, 300}},
        {"Ctrl+arrows move by 1", {"Ctrl+Down", "Ctrl+Down", "Ctrl+Left", "Enter"}, Rect{199, 148, 400, 300}},
        {"Escape puts the frame back", {"Left", "Down", "Down", "Escape"}, kFrameRect},
        {"other keys are swallowed", {"a", "Tab", "Right", "Enter"}, Rect{208, 150, 400, 300}},
    };
    for (const KeyboardMoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        open_frame();
        at_idle([&] { wm().post(frame(), WM_SYSCOMMAND, SC_MOVE, MPFROM2SHORT(CMDSRC_MENU, 0)); });
        // The last key is held back so that focus and pointer can be checked while the move is
        // still going on. Each case therefore needs at least one key.
        for (std::size_t i = 0; i + 1 < c.keys.size(); ++i)
            key(c.keys[i]);
        at_idle([&] {
            // The frame holds the focus during the move, which is what keeps the keys away from
            // the client.
            EXPECT_EQ(wm().activation().focus(), frame());
            EXPECT_EQ(cursor(), CursorShape::Move);
        });
        key(c.keys.back());
        run();
        EXPECT_EQ(screen_rect(frame()), c.expected);
        EXPECT_EQ(wm().activation().focus(), client()) << "the focus goes back where it was";
        EXPECT_EQ(wm().activation().capture(), 0u);
        EXPECT_FALSE(controls::frame_is_tracking(wm(), frame()));
        EXPECT_TRUE(client_sizes().empty());
        EXPECT_EQ(messages_seen(client(), WM_CHAR), 0) << "the keys never reach the client";
        wm().destroy_window(frame());
    }
}

TEST_F(FrameTest, AClickEndsKeyboardMovingAtTheNewPlace) {
    open_frame();
    at_idle([&] { wm().post(frame(), WM_SYSCOMMAND, SC_MOVE, MPFROM2SHORT(CMDSRC_MENU, 0)); });
    key("Up");
    // (10, 10) is on the desktop, outside the frame. The click keeps the place reached so far, y
    // 158; if the next Up still counted, it would be 166.
    click(10, 10);
    key("Up");  // after the click the arrows no longer move the frame
    run();
    EXPECT_EQ(screen_rect(frame()), (Rect{200, 158, 400, 300}));
    EXPECT_FALSE(controls::frame_is_tracking(wm(), frame()));
}

}  // namespace
}  // namespace vwm::test
