// Minimising, maximising and restoring a frame: by its buttons, its title
// bar, its desktop icon, system commands and WinSetWindowPos flags.
#include "frame_fixture.h"
#include "gfx/system_colors.h"

namespace vwm::test {
namespace {

using gfx::sys_color;
using gfx::SysColor;

// Must match the screen size FrameTest::SetUp opens, as maximised frames are compared with it.
const Rect kScreen{0, 0, 1024, 768};

TEST_F(FrameTest, MinimiseHidesTheFrameAndRestoringItsIconBringsItBack) {
    open_frame(kSizeableFrame, kFrameRect, "Notes");
    const Point minimise = min_button();
    click(minimise.x, minimise.y);
    // Filled in by the idle step and used again after run(), so it has to live outside the lambda.
    HWND icon = 0;
    at_idle([&] {
        EXPECT_FALSE(wm().find(frame())->visible());
        EXPECT_EQ(dump_entry(frame())["state"], "minimized");
        // Guards the [0] below. A failed ASSERT leaves only this lambda, and the test itself goes
        // on.
        ASSERT_EQ(icon_windows().size(), 1u);
        icon = icon_windows()[0];
        EXPECT_EQ(dump_entry(frame())["icon_window"], icon);
        EXPECT_EQ(dump_entry(icon)["icon_of"], frame());
        EXPECT_EQ(dump_entry(icon)["text"], "Notes");
        const Rect r = screen_rect(icon);
        EXPECT_EQ(r.origin(), (Point{8, 8})) << "the first icon sits at the bottom left";
        EXPECT_EQ(wm().activation().active(), icon);
        // Pixel (250, 200) was inside the frame, so it shows that the desktop was repainted when
        // the frame was hidden.
        EXPECT_EQ(wm().framebuffer().pixel(kFrameRect.x + 50, kFrameRect.y + 50),
                  sys_color(SysColor::Desktop));
        const Point centre = centre_of(icon);
        // Queued from within the idle step because the icon window, and with it the place to
        // click, exists only after the frame is minimised.
        double_click(centre.x, centre.y);
    });
    run();

    EXPECT_TRUE(wm().find(frame())->visible());
    EXPECT_EQ(screen_rect(frame()), kFrameRect);
    EXPECT_EQ(dump_entry(frame())["state"], "normal");
    // Restoring destroys the icon window; hiding it would not be enough.
    EXPECT_EQ(wm().find(icon), nullptr);
    EXPECT_TRUE(icon_windows().empty());
    EXPECT_EQ(wm().activation().active(), frame());
    EXPECT_EQ(wm().activation().focus(), client());
    const Rect title = screen_rect(child(controls::FID_TITLEBAR));
    EXPECT_EQ(wm().framebuffer().pixel(title.x + 1, title.y + 1), sys_color(SysColor::ActiveTitle));
}

TEST_F(FrameTest, MinimisedFramesLineUpAlongTheBottomOfTheDesktop) {
    // Both frames are opened at the same place and frame() names only the second, so each is
    // addressed by its own handle.
    const HWND first = open_frame();
    const HWND second = open_frame();
    at_idle([&] {
        wm().post(first, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        wm().post(second, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    });
    run();
    const auto icons = icon_windows();
    ASSERT_EQ(icons.size(), 2u);
    // Each icon is looked up through its frame, so the test does not depend on the order in which
    // icon_windows() lists them.
    const Rect a = screen_rect(controls::frame_extra(wm(), first)->icon_window);
    const Rect b = screen_rect(controls::frame_extra(wm(), second)->icon_window);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.x, 8);
    EXPECT_GE(b.x, a.right()) << "side by side, not on top of each other";
    // Destroying a minimised frame takes its icon with it.
    wm().destroy_window(first);
    EXPECT_EQ(icon_windows().size(), 1u);
}

TEST_F(FrameTest, MaximiseButtonFillsTheScreenAndBecomesTheRestoreButton) {
    open_frame();
    const Rect client_before = screen_rect(client());
    Point maximise = max_button();
    click(maximise.x, maximise.y);
    at_idle([&] {
        EXPECT_EQ(screen_rect(frame()), kScreen);
        EXPECT_EQ(dump_entry(frame())["state"], "maximized");
        // The normal rectangle is kept while the frame is maximised; restoring depends on it.
        EXPECT_EQ(extra().restore_rect, kFrameRect);
        ASSERT_EQ(client_sizes().size(), 1u);
        EXPECT_EQ(client_sizes()[0].old_size, client_before.size());
        EXPECT_EQ(client_sizes()[0].new_size, screen_rect(client()).size());
        maximise = max_button();  // the same button, now restoring
        click(maximise.x, maximise.y);
    });
    run();
    EXPECT_EQ(screen_rect(frame()), kFrameRect);
    EXPECT_EQ(dump_entry(frame())["state"], "normal");
    // One WM_SIZE for maximising and one for restoring, the second bringing back the client's
    // first size.
    ASSERT_EQ(client_sizes().size(), 2u);
    EXPECT_EQ(client_sizes()[1].new_size, client_before.size());
}

TEST_F(FrameTest, DoubleClickOnTheTitleBarMaximisesAndRestores) {
    open_frame();
    const Point title = title_point();
    double_click(title.x, title.y);
    at_idle([&] {
        EXPECT_EQ(screen_rect(frame()), kScreen);
        // The title bar has moved to the top of the screen, so its centre is worked out anew.
        const Point now = title_point();
        double_click(now.x, now.y);
    });
    run();
    EXPECT_EQ(screen_rect(frame()), kFrameRect);
    // The presses of a double click also land on the title bar, but must not leave a drag holding
    // the capture.
    EXPECT_EQ(wm().activation().capture(), 0u);
}

TEST_F(FrameTest, DoubleClickOnTheTitleOfAFrameWithoutMaximiseButtonDoesNothing) {
    // FCF_MINBUTTON replaces FCF_MINMAX, so the frame can be sized and still has no maximise
    // button.
    open_frame(FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINBUTTON);
    const Point title = title_point();
    double_click(title.x, title.y);
    run();
    EXPECT_EQ(screen_rect(frame()), kFrameRect);
    EXPECT_EQ(dump_entry(frame())["state"], "normal");
}

TEST_F(FrameTest, AMaximisedFrameIsNeitherDraggedNorSized) {
    open_frame();
    ASSERT_TRUE(controls::set_window_pos(wm(), frame(), 0, Rect{}, SWP_MAXIMIZE));
    pump();
    const Point title = title_point();
    // The title bar is now at the top of the screen, so the drag goes down and to the right by 50
    // to stay on it.
    press(title.x, title.y);
    move(title.x + 50, title.y - 50);
    release(title.x + 50, title.y - 50);
    move(1, 400);  // on the left border
    at_idle([&] { EXPECT_EQ(cursor(), CursorShape::Arrow); });
    // If sizing worked here, the left edge would follow the pointer from x 1 to 100 and the frame
    // would no longer match the screen.
    press(1, 400);
    move(100, 400);
    release(100, 400);
    run();
    EXPECT_EQ(screen_rect(frame()), kScreen);
}

TEST_F(FrameTest, AButtonLooksPressedWhileHeldAndActsOnlyWhenReleasedOverIt) {
    open_frame();
    const Rect buttons = screen_rect(child(controls::FID_MINMAX));
    // The maximise button's top-left pixel: light when raised, dark when pressed.
    const Point corner{buttons.x + buttons.cy + 2, buttons.top() - 3};
    const auto corner_colour = [&] { return wm().framebuffer().pixel(corner.x, corner.y); };
    const Point maximise = max_button();
    at_idle([&] { EXPECT_EQ(corner_colour(), sys_color(SysColor::ButtonLight)); });
    press(maximise.x, maximise.y);
    at_idle([&] { EXPECT_EQ(corner_colour(), sys_color(SysColor::ButtonDark)); });
    // Sixty pixels down is off the button, but the mouse button is still held, so the press is
    // suspended and not yet ended.
    move(maximise.x, maximise.y - 60);
    at_idle([&] { EXPECT_EQ(corner_colour(), sys_color(SysColor::ButtonLight)) << "raised once off it"; });
    release(maximise.x, maximise.y - 60);
    run();
    EXPECT_EQ(screen_rect(frame()), kFrameRect) << "released elsewhere: no command";
    EXPECT_EQ(wm().activation().capture(), 0u);
    EXPECT_EQ(corner_colour(), sys_color(SysColor::ButtonLight));
}

TEST_F(FrameTest, RestoringTheIconOfAMaximisedFrameMaximisesItAgain) {
    open_frame();
    at_idle([&] {
        // Both commands are posted together and handled in this order, so the frame is already
        // maximised when it is minimised.
        wm().post(frame(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        wm().post(frame(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    });
    at_idle([&] {
        EXPECT_EQ(dump_entry(frame())["state"], "minimized");
        wm().post(frame(), WM_SYSCOMMAND, SC_RESTORE, 0);
    });
    // The first restore only undoes the minimising. The second goes back to kFrameRect, so that
    // rectangle has to survive both changes of state.
    at_idle([&] {
        EXPECT_EQ(screen_rect(frame()), kScreen);
        EXPECT_EQ(dump_entry(frame())["state"], "maximized");
        wm().post(frame(), WM_SYSCOMMAND, SC_RESTORE, 0);
    });
    run();
    EXPECT_EQ(screen_rect(frame()), kFrameRect);
}

struct PlacementCase {
    const char* name;
    // Also decides the start: for SWP_RESTORE and SWP_SIZE the test maximises the frame first.
    USHORT flags;
    const char* state;
    bool frame_visible;
    // For a minimised frame this is still kFrameRect: it is hidden, but keeps its place.
    Rect rect;
};

TEST_F(FrameTest, SetWindowPosStateFlagsMinimiseMaximiseAndRestore) {
    // In the last case the frame stays at (0, 0), where it stood when maximised, and takes the
    // size 500 by 400; its earlier origin (200, 150) does not return.
    const PlacementCase cases[] = {
        {"SWP_MINIMIZE", SWP_MINIMIZE, "minimized", false, kFrameRect},
        {"SWP_MAXIMIZE", SWP_MAXIMIZE, "maximized", true, kScreen},
        {"SWP_MAXIMIZE then SWP_RESTORE", SWP_RESTORE, "normal", true, kFrameRect},
        {"SWP_MAXIMIZE then a plain size", SWP_SIZE, "normal", true, Rect{0, 0, 500, 400}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        open_frame();
        if (c.flags == SWP_RESTORE || c.flags == SWP_SIZE) {
            ASSERT_TRUE(controls::set_window_pos(wm(), frame(), 0, Rect{}, SWP_MAXIMIZE));
        }
        // The same rectangle goes in for each case, but only SWP_SIZE makes use of it.
        ASSERT_TRUE(controls::set_window_pos(wm(), frame(), 0, Rect{0, 0, 500, 400}, c.flags));
        EXPECT_EQ(dump_entry(frame())["state"], c.state);
        EXPECT_EQ(wm().find(frame())->visible(), c.frame_visible);
        EXPECT_EQ(screen_rect(frame()), c.rect);
        EXPECT_EQ(icon_windows().size(), c.frame_visible ? 0u : 1u);
        wm().destroy_window(frame());
    }
}

TEST_F(FrameTest, HidingAndShowingAMinimisedFrameHidesAndShowsItsIcon) {
    open_frame();
    ASSERT_TRUE(controls::set_window_pos(wm(), frame(), 0, Rect{}, SWP_MINIMIZE));
    // The checks follow without pump(), so each call must have done its work by the time it
    // returns.
    ASSERT_TRUE(controls::set_window_pos(wm(), frame(), 0, Rect{}, SWP_HIDE));
    EXPECT_TRUE(icon_windows().empty());
    EXPECT_EQ(dump_entry(frame())["state"], "minimized");
    ASSERT_TRUE(controls::set_window_pos(wm(), frame(), 0, Rect{}, SWP_SHOW | SWP_ACTIVATE));
    EXPECT_EQ(icon_windows().size(), 1u);
    EXPECT_FALSE(wm().find(frame())->visible()) << "the icon stands for the minimised frame";
    EXPECT_EQ(dump_entry(frame())["state"], "minimized");
}

TEST_F(FrameTest, StateFlagsOnAWindowThatIsNoFrameOnlyPlaceIt) {
    open_frame();
    const Rect before = screen_rect(client());
    // The rectangle counts from the parent's origin, so (10, 10) becomes (210, 160) on the screen.
    // The state flags are ignored and the call still succeeds.
    EXPECT_TRUE(controls::set_window_pos(wm(), client(), 0, Rect{10, 10, 50, 40},
                                         SWP_MOVE | SWP_SIZE | SWP_MINIMIZE | SWP_MAXIMIZE));
    EXPECT_EQ(screen_rect(client()), (Rect{kFrameRect.x + 10, kFrameRect.y + 10, 50, 40}));
    EXPECT_NE(screen_rect(client()), before);
    EXPECT_TRUE(wm().find(client())->visible());
    // An unknown handle is refused, unlike a window that merely is no frame.
    EXPECT_FALSE(controls::set_window_pos(wm(), 0xDEAD, 0, Rect{}, SWP_MINIMIZE));
}

}  // namespace
}  // namespace vwm::test
