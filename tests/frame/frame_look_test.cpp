// What a frame looks like: its border for each kind of frame, the title bar
// of the active and the inactive frame, its buttons, and the icons that
// stand for minimised frames.
#include "frame_fixture.h"
#include "gfx/system_colors.h"
#include "support/image_compare.h"

namespace vwm::test {
namespace {

using gfx::sys_color;
using gfx::SysColor;

const std::string kReferenceDir = VWM_FRAME_REFERENCE_DIR;

// Uses a 360 by 260 screen in place of the usual 1024 by 768, which keeps the reference pictures
// small. One test compares the whole framebuffer, so the screen size is part of what its picture
// fixes.
class SmallScreenFrameTest : public FrameTest {
  protected:
    void SetUp() override { open_screen(Size{360, 260}); }
};

TEST_F(SmallScreenFrameTest, ActiveFrameOverAnInactiveOneMatchesTheReference) {
    // "Behind" covers x 12..231 and y 12..161, the second frame x 100..339 and y 70..239. They
    // overlap, so the picture also shows which frame lies on top.
    open_frame(kSizeableFrame, Rect{12, 12, 220, 150}, "Behind");
    open_frame(kSizeableFrame, Rect{100, 70, 240, 170}, "VANTREL Version 1.0  ");
    EXPECT_TRUE(matches_reference(wm().framebuffer(), kReferenceDir + "/active_and_inactive.png"));
}

TEST_F(SmallScreenFrameTest, ALongTitleKeepsItsBeginningAndIsCutAtTheButtons) {
    open_frame(kSizeableFrame, Rect{20, 100, 200, 80}, "A title far too long to fit into the bar above");
    // Only the title strip is compared. In a frame 200 wide it is narrower still, because the
    // borders and buttons take their share, so the title has to be cut.
    const Rect strip = screen_rect(child(controls::FID_TITLEBAR));
    EXPECT_TRUE(matches_reference(wm().framebuffer().snapshot(strip), kReferenceDir + "/long_title.png"));
}

TEST_F(SmallScreenFrameTest, AMaximisedFrameShowsTheRestoreButton) {
    // The default rectangle reaches to x 599 and y 449, past this screen, so the buttons at its
    // top right come into view only when the frame is maximised.
    open_frame();
    ASSERT_TRUE(controls::set_window_pos(wm(), frame(), 0, Rect{}, SWP_MAXIMIZE));
    pump();
    const Rect buttons = screen_rect(child(controls::FID_MINMAX));
    EXPECT_TRUE(
        matches_reference(wm().framebuffer().snapshot(buttons), kReferenceDir + "/restore_button.png"));
}

TEST_F(SmallScreenFrameTest, MinimisedFramesShowTheirIconOrAPlaceholderWithTheTitle) {
    open_frame(kSizeableFrame | FCF_ICON, Rect{40, 120, 200, 100}, "Vantrel");
    // Without its icon this frame would get a placeholder like the second one, and the picture
    // would no longer cover both looks.
    ASSERT_TRUE(extra().icon.has_value()) << "the test program carries icon 100";
    controls::set_window_pos(wm(), frame(), 0, Rect{}, SWP_MINIMIZE);
    // From here on frame() means this newer frame, so the first one had to be minimised before it
    // was opened.
    open_frame(kSizeableFrame, Rect{60, 100, 200, 100}, "Plain frame");
    controls::set_window_pos(wm(), frame(), 0, Rect{}, SWP_MINIMIZE);
    pump();
    EXPECT_TRUE(matches_reference(wm().framebuffer().snapshot(Rect{0, 0, 200, 80}),
                                  kReferenceDir + "/minimized_icons.png"));
}

TEST_F(FrameTest, ClickingAFrameActivatesItAndItsTitleBarAndBorderShowIt) {
    const HWND a = open_frame(kSizeableFrame, Rect{100, 100, 300, 200}, "A");
    // client() follows the newest frame, so A's client is noted before B is opened.
    const HWND a_client = client();
    const HWND b = open_frame(kSizeableFrame, Rect{300, 250, 300, 200}, "B");
    const auto title_colour = [&](HWND frame) {
        const Rect t = screen_rect(wm().tree().child_by_id(frame, controls::FID_TITLEBAR));
        return wm().framebuffer().pixel(t.x + 1, t.y + 1);
    };
    // Two pixels in from the left edge at mid-height lies within the sizing border, away from the
    // corners.
    const auto border_colour = [&](HWND frame) {
        const Rect r = screen_rect(frame);
        return wm().framebuffer().pixel(r.x + 2, r.y + r.cy / 2);
    };
    // Checks both frames together: activation, stacking order and the drawn colours must agree on
    // which one is active.
    const auto expect_active = [&](HWND active, HWND inactive) {
        EXPECT_EQ(wm().activation().active(), active);
        EXPECT_EQ(wm().tree().top_level_windows().front(), active);
        EXPECT_EQ(title_colour(active), sys_color(SysColor::ActiveTitle));
        EXPECT_EQ(title_colour(inactive), sys_color(SysColor::InactiveTitle));
        EXPECT_EQ(border_colour(active), sys_color(SysColor::FrameActive));
        EXPECT_EQ(border_colour(inactive), sys_color(SysColor::Frame));
    };
    expect_active(b, a);
    // (350, 290) lies in A's title bar and in B's client, where they overlap.
    EXPECT_EQ(wm().framebuffer().pixel(350, 290), sys_color(SysColor::WindowBackground));
    // A's client has its centre near x 250, left of B's edge at 300, so the click reaches A
    // although B is on top.
    const Point in_a = centre_of(a_client);
    click(in_a.x, in_a.y);
    // The input and these checks are queued and played in order by run(), so this block sees the
    // state between the two clicks.
    at_idle([&] {
        expect_active(a, b);
        EXPECT_EQ(wm().activation().focus(), a_client);
        // Where the frames overlap, the active one is drawn on top.
        EXPECT_EQ(wm().framebuffer().pixel(350, 290), sys_color(SysColor::ActiveTitle));
    });
    // B's title bar lies near its top at y 449, well above A's top at 299, so it can be clicked
    // while A is in front.
    const Point b_title = centre_of(wm().tree().child_by_id(b, controls::FID_TITLEBAR));
    click(b_title.x, b_title.y);
    run();
    expect_active(b, a);
    EXPECT_EQ(screen_rect(b), (Rect{300, 250, 300, 200})) << "a click is no drag";
}

struct BorderCase {
    const char* name;
    ULONG flags;
    int width;
    gfx::Color corner;  // the frame's lower-left pixel
};

TEST_F(FrameTest, EachKindOfBorderLeavesItsWidthAroundTheClient) {
    const controls::FrameMetrics m = metrics();
    // The first case has width 0, so its corner pixel already belongs to the client and shows the
    // window background.
    const BorderCase cases[] = {
        {"no flags: a bare frame", 0, 0, sys_color(SysColor::WindowBackground)},
        {"thin border", FCF_BORDER, m.thin_border, sys_color(SysColor::FrameActive)},
        {"dialog border", FCF_DLGBORDER, m.dialog_border, sys_color(SysColor::ButtonDark)},
        {"sizing border", FCF_SIZEBORDER, m.sizing_border, sys_color(SysColor::ButtonDark)},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        open_frame(c.flags);
        const Window* w = wm().find(frame());
        ASSERT_EQ(w->children.size(), 1u) << "nothing but the client";
        EXPECT_EQ(w->children[0], client());
        EXPECT_EQ(screen_rect(client()), kFrameRect.inset(c.width));
        EXPECT_EQ(wm().framebuffer().pixel(kFrameRect.x, kFrameRect.y), c.corner);
        // Every case uses the same rectangle, so the frame goes before the next one is opened
        // there.
        wm().destroy_window(frame());
    }
}

TEST_F(FrameTest, AFrameWithTheIconFlagGivesItsIconToTheHostWindow) {
    open_frame(kSizeableFrame | FCF_ICON);
    EXPECT_TRUE(extra().icon.has_value());
    EXPECT_EQ(dump_entry(frame())["has_icon"], true);
    EXPECT_TRUE(driver().has_icon());
}

TEST_F(FrameTest, AnIconOfAnotherModuleOrAMissingIdIsNoIcon) {
    HWND c = 0;
    // Each frame has just one wrong part: this one asks module 7 for id 100, the next asks module
    // 0 for id 555.
    const HWND other_module = controls::create_std_window(wm(), HWND_DESKTOP, 0, kSizeableFrame | FCF_ICON,
                                                          "TestClient", "M", 0, 7, 100, &c);
    const HWND missing = controls::create_std_window(wm(), HWND_DESKTOP, 0, kSizeableFrame | FCF_ICON,
                                                     "TestClient", "M", 0, 0, 555, &c);
    for (const HWND f : {other_module, missing}) {
        // A failed icon lookup must not stop the frame from being made.
        ASSERT_NE(f, 0u);
        EXPECT_FALSE(controls::frame_extra(wm(), f)->icon.has_value());
    }
    EXPECT_FALSE(driver().has_icon());
}

}  // namespace
}  // namespace vwm::test
