// Sizing a frame: by its border with the mouse (edges and corners), with the
// Size command's keys, and the pointer shapes that show the border's parts.
#include "frame_fixture.h"

namespace vwm::test {
namespace {

// kFrameRect spans x 200..599 and y 150..449; its sizing border is 4 wide.
struct BorderDragCase {
    const char* name;
    Point press;
    // Edge cases also move a little along the edge, and that part must have no effect: the left
    // edge is dragged by (-20, 7) but only x and width change.
    Point delta;
    CursorShape cursor;
    Rect expected;
};

// The side opposite the dragged one stays put. Dragging the left edge by -20 gives x 180 and width
// 420, so the right side is still at 600. The last two cases press on an edge but close to a
// corner, and size both ways: (201, 165) is 15 above the bottom and acts like the bottom-left
// corner.
const BorderDragCase kBorderDrags[] = {
    {"left edge", {201, 300}, {-20, 7}, CursorShape::SizeWE, {180, 150, 420, 300}},
    {"right edge", {598, 300}, {25, -9}, CursorShape::SizeWE, {200, 150, 425, 300}},
    {"bottom edge", {400, 151}, {6, -30}, CursorShape::SizeNS, {200, 120, 400, 330}},
    {"top edge", {400, 448}, {5, 40}, CursorShape::SizeNS, {200, 150, 400, 340}},
    {"bottom-left corner", {201, 151}, {-10, -10}, CursorShape::SizeNESW, {190, 140, 410, 310}},
    {"top-right corner", {598, 448}, {10, 20}, CursorShape::SizeNESW, {200, 150, 410, 320}},
    {"top-left corner", {201, 448}, {30, -30}, CursorShape::SizeNWSE, {230, 150, 370, 270}},
    {"bottom-right corner", {598, 151}, {15, 15}, CursorShape::SizeNWSE, {200, 165, 415, 285}},
    {"left edge inside the corner zone", {201, 165}, {-10, -10}, CursorShape::SizeNESW, {190, 140, 410, 310}},
    {"bottom edge inside the corner zone", {590, 151}, {8, -8}, CursorShape::SizeNWSE, {200, 142, 408, 308}},
};

TEST_F(FrameTest, DraggingTheBorderSizesTheFrameAndTellsTheClient) {
    for (const BorderDragCase& c : kBorderDrags) {
        SCOPED_TRACE(c.name);
        open_frame();
        const Rect client_before = screen_rect(client());
        // The pointer first rests on the border with no button down, because the shape must show
        // before a drag begins.
        move(c.press.x, c.press.y);
        at_idle([&] { EXPECT_EQ(cursor(), c.cursor); });
        press(c.press.x, c.press.y);
        move(c.press.x + c.delta.x, c.press.y + c.delta.y);
        release(c.press.x + c.delta.x, c.press.y + c.delta.y);
        run();

        EXPECT_EQ(screen_rect(frame()), c.expected);
        EXPECT_EQ(wm().activation().capture(), 0u);
        // Borders and title bar keep their thickness, so the client gains or loses exactly what
        // the frame does: (20, 0) for the left edge, (-30, -30) for the top-left corner.
        const Size grown{c.expected.cx - kFrameRect.cx, c.expected.cy - kFrameRect.cy};
        const Size client_after{client_before.cx + grown.cx, client_before.cy + grown.cy};
        EXPECT_EQ(screen_rect(client()).size(), client_after);
        // One pointer step makes one WM_SIZE; the release at the same point must not add a second.
        ASSERT_EQ(client_sizes().size(), 1u);
        EXPECT_EQ(client_sizes()[0].hwnd, client());
        EXPECT_EQ(client_sizes()[0].old_size, client_before.size());
        EXPECT_EQ(client_sizes()[0].new_size, client_after);
        wm().destroy_window(frame());
    }
}

TEST_F(FrameTest, SizingStopsAtASizeWhereTheControlsStillFit) {
    open_frame();
    const Size minimum = controls::frame_minimum_size(wm(), frame());
    // The drag of (-593, -443) would take the width from 400 to -193, so the result can only come
    // from the lower limit.
    press(598, 448);  // top-right corner, dragged far past the bottom-left
    move(5, 5);
    release(5, 5);
    run();
    EXPECT_EQ(screen_rect(frame()), (Rect{200, 150, minimum.cx, minimum.cy}))
        << "the bottom-left corner stays";
    const Rect title = screen_rect(child(controls::FID_TITLEBAR));
    const Rect buttons = screen_rect(child(controls::FID_MINMAX));
    EXPECT_GE(title.cx, metrics().minimum_title_width());
    EXPECT_EQ(buttons.right(), screen_rect(frame()).right() - metrics().sizing_border);
    EXPECT_EQ(title.right(), buttons.x) << "title and buttons side by side";
    // At the minimum height nothing is left for the client; only its height is expected to shrink
    // to 0, since the width must still hold title and buttons.
    EXPECT_EQ(screen_rect(client()).cy, 0);
}

TEST_F(FrameTest, ThePointerShapeFollowsTheBorderPartUnderIt) {
    open_frame();
    const Point client_centre = centre_of(client());
    // The points include the outermost pixels of the frame, such as x 599 and y 449. (210, 150)
    // and (598, 440) lie on an edge within 10 pixels of a corner and so take the corner's shape.
    // The stops on client, title bar and desktop check that the arrow comes back.
    const struct {
        Point at;
        CursorShape shape;
    } path[] = {
        {client_centre, CursorShape::Arrow}, {{201, 300}, CursorShape::SizeWE},
        {{599, 200}, CursorShape::SizeWE},   {{400, 449}, CursorShape::SizeNS},
        {{300, 150}, CursorShape::SizeNS},   {{210, 150}, CursorShape::SizeNESW},
        {{598, 440}, CursorShape::SizeNESW}, {{200, 449}, CursorShape::SizeNWSE},
        {{597, 152}, CursorShape::SizeNWSE}, {title_point(), CursorShape::Arrow},
        {{598, 151}, CursorShape::SizeNWSE}, {client_centre, CursorShape::Arrow},
        {{100, 100}, CursorShape::Arrow},
    };
    for (const auto& step : path) {
        move(step.at.x, step.at.y);
        // step is captured by value because the check runs from run(), after the loop, when the
        // loop variable is gone.
        at_idle([&, step] { EXPECT_EQ(cursor(), step.shape) << "at " << step.at.x << "," << step.at.y; });
    }
    run();
}

TEST_F(FrameTest, FramesWithoutASizingBorderCannotBeSized) {
    for (const ULONG flags : {ULONG{FCF_TITLEBAR | FCF_DLGBORDER}, ULONG{FCF_TITLEBAR | FCF_BORDER}}) {
        SCOPED_TRACE(flags);
        open_frame(flags);
        move(201, 300);
        at_idle([&] { EXPECT_EQ(cursor(), CursorShape::Arrow); });
        // x 200 is the frame's outermost column, so the press hits the border however thin it is.
        // If it could be sized, the frame would end at x 150 with width 450.
        press(200, 300);
        move(150, 300);
        release(150, 300);
        at_idle([&] { wm().post(frame(), WM_SYSCOMMAND, SC_SIZE, MPFROM2SHORT(CMDSRC_MENU, 0)); });
        key("Right");
        key("Enter");
        run();
        EXPECT_EQ(screen_rect(frame()), kFrameRect);
        wm().destroy_window(frame());
    }
}

struct KeyboardSizeCase {
    const char* name;
    std::vector<std::string> keys;  // after the Size command; the last one ends it
    CursorShape cursor;             // before the last key
    Rect expected;
};

TEST_F(FrameTest, SizeCommandMovesTheEdgeTheArrowsPick) {
    // The first arrow in a direction picks the edge, and later arrows on that axis move the same
    // edge: Right, Left, Left gives 400 + 8 - 16 = 392 with the left side still at 200. An arrow
    // on the other axis adds a second edge, which turns the pointer into a corner shape.
    const KeyboardSizeCase cases[] = {
        {"Right picks the right edge",
         {"Right", "Right", "Enter"},
         CursorShape::SizeWE,
         {200, 150, 416, 300}},
        {"then Left moves it back",
         {"Right", "Left", "Left", "Enter"},
         CursorShape::SizeWE,
         {200, 150, 392, 300}},
        {"Left then Down make a corner",
         {"Left", "Down", "Enter"},
         CursorShape::SizeNESW,
         {192, 142, 408, 308}},
        {"Ctrl+Up grows the top by 1", {"Ctrl+Up", "Enter"}, CursorShape::SizeNS, {200, 150, 400, 301}},
        {"Escape puts the frame back", {"Up", "Up", "Right", "Escape"}, CursorShape::SizeNESW, kFrameRect},
    };
    for (const KeyboardSizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        open_frame();
        at_idle([&] { wm().post(frame(), WM_SYSCOMMAND, SC_SIZE, MPFROM2SHORT(CMDSRC_MENU, 0)); });
        // A separate idle step, since the command posted in the one before must be handled before
        // the shape can change.
        at_idle([&] { EXPECT_EQ(cursor(), CursorShape::Move) << "no edge picked yet"; });
        for (std::size_t i = 0; i + 1 < c.keys.size(); ++i)
            key(c.keys[i]);
        at_idle([&] { EXPECT_EQ(cursor(), c.cursor); });
        key(c.keys.back());
        run();
        EXPECT_EQ(screen_rect(frame()), c.expected);
        EXPECT_EQ(wm().activation().focus(), client());
        EXPECT_FALSE(controls::frame_is_tracking(wm(), frame()));
        // The number of WM_SIZE messages is left open here, but the last one must carry the
        // client's final size, also after Escape.
        if (!client_sizes().empty()) {
            EXPECT_EQ(client_sizes().back().new_size, screen_rect(client()).size());
        }
        wm().destroy_window(frame());
    }
}

}  // namespace
}  // namespace vwm::test
