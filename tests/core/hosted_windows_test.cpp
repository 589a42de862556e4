// The window manager on a driver that hosts each top-level window as a
// window of its own: what the driver is told, what each window's surface
// holds, and what the host's own changes do.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "controls/class_names.h"
#include "controls/controls.h"
#include "gfx/system_colors.h"
#include "resources/embedded_resources.h"
#include "support/fake_host_driver.h"
#include "support/wm_fixture.h"

namespace vwm::test {
namespace {

namespace tc = top_level_change;

constexpr Size kScreen{1024, 768};
constexpr Rect kWorkArea{0, 40, 1024, 728};  // a panel along the bottom
constexpr ULONG kFrameFlags =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST | FCF_ICON;

class HostedWindowsTest : public WmFixture {
  protected:
    void SetUp() override { start_hosted(); }
    void start_hosted() {
        auto driver = std::make_unique<FakeHostDriver>(kScreen, kWorkArea);
        host_ = driver.get();
        start(std::move(driver), res::embedded_resources());
        register_test_client();
    }
    FakeHostDriver& host() { return *host_; }
    std::vector<std::string> change_list(HWND hwnd, std::size_t from = 0) const {
        std::vector<std::string> out;
        const auto all = host_->changes_for(hwnd);
        for (std::size_t i = from; i < all.size(); ++i)
            out.push_back(change_names(all[i]));
        return out;
    }
    InputEvent host_event(InputKind kind, HWND window) {
        InputEvent e{kind};
        e.window = window;
        return e;
    }
    std::size_t paints_of(HWND hwnd) {
        std::size_t n = 0;
        for (const Entry& e : log().entries()) {
            if (e.name == "msg" && e.fields[0] == Value(hwnd) && e.fields[1] == Value(WM_PAINT))
                ++n;
        }
        return n;
    }

    FakeHostDriver* host_ = nullptr;
};

// What the core tells the driver as a frame lives its life, step by step.
TEST_F(HostedWindowsTest, DriverHearsEveryChangeOfATopLevelOnce) {
    HWND client = 0;
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, &client, "Main");
    ASSERT_TRUE(frame);
    pump();
    EXPECT_EQ(change_list(frame),
              (std::vector<std::string>{"Created", "Icon", "State", "Moved|Sized", "Shown", "Activated"}));
    const TopLevelState* s = host().state(frame);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rect, (Rect{100, 200, 400, 300}));
    EXPECT_EQ(s->title, "Main");
    EXPECT_EQ(s->role, TopLevelRole::Frame);
    EXPECT_TRUE(s->visible && s->active && s->in_task_list);
    EXPECT_NE(s->icon, nullptr);

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> told;
    };
    const HWND other = create_frame(FCF_TITLEBAR, Rect{600, 100, 200, 150}, nullptr, "Other");
    pump();
    const Step steps[] = {
        {"move",
         [&] {
             controls::set_window_pos(wm(), frame, 0, Rect{150, 250, 0, 0}, SWP_MOVE);
         },
         {"Moved"}},
        {"size",
         [&] {
             controls::set_window_pos(wm(), frame, 0, Rect{0, 0, 420, 310}, SWP_SIZE);
         },
         {"Sized"}},
        {"the same place again",
         [&] {
             controls::set_window_pos(wm(), frame, 0, Rect{150, 250, 420, 310}, SWP_MOVE | SWP_SIZE);
         },
         {}},
        {"activated again", [&] { wm().activation().activate(frame); }, {"Restacked", "Activated"}},
        {"another activated", [&] { wm().activation().activate(other); }, {"Activated"}},
        {"disabled", [&] { wm().enable_window(frame, false); }, {"State"}},
        {"enabled", [&] { wm().enable_window(frame, true); }, {"State"}},
        {"hidden", [&] { wm().show_window(frame, false); }, {"Hidden"}},
        {"shown", [&] { wm().show_window(frame, true); }, {"Shown"}},
        {"destroyed", [&] { wm().destroy_window(frame); }, {"Hidden", "Destroyed"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::size_t before = host().changes_for(frame).size();
        step.act();
        EXPECT_EQ(change_list(frame, before), step.told);
    }
}

// A dialog is told as owned by its owner's top-level window, and as modal
// while its loop runs; a pull-down as a popup.
TEST_F(HostedWindowsTest, DialogsAreOwnedAndModalWhileTheyRun) {
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, nullptr);
    std::optional<TopLevelState> during;
    at_idle([&] {
        const USHORT answer = controls::message_box(wm(), HWND_DESKTOP, frame, "Sure?", "Q", 1, MB_YESNO);
        EXPECT_EQ(answer, MBID_NO);
    });
    at_idle([&] {
        for (HWND h : wm().tree().top_level_windows()) {
            if (h != frame && host().state(h))
                during = *host().state(h);
        }
    });
    key("n");
    run();
    ASSERT_TRUE(during);
    EXPECT_EQ(during->owner, frame);
    EXPECT_EQ(during->role, TopLevelRole::Dialog);
    EXPECT_TRUE(during->modal);
    EXPECT_TRUE(during->visible);
}

// Each top-level draws into its own surface exactly what the one screen
// shows at its place; a window that another covers is still drawn whole.
TEST_F(HostedWindowsTest, SurfacesHoldWhatTheScreenShows) {
    const Rect below{100, 200, 400, 300};
    const Rect above{300, 300, 300, 250};
    const auto make = [&] {
        create_frame(kFrameFlags, below, nullptr, "Below");
        create_frame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER, above, nullptr, "Above");
        pump();
    };
    make();
    const std::vector<HWND> hosted = wm().tree().top_level_windows();
    ASSERT_EQ(hosted.size(), 2u);
    std::vector<gfx::Image> surfaces;
    for (HWND h : hosted) {
        gfx::Framebuffer* surface = host().surface(h);
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->size(), (Size{screen_rect(h).cx, screen_rect(h).cy}));
        surfaces.push_back(surface->snapshot());
        EXPECT_EQ(host().presented[h], gfx::Region(surface->bounds())) << "presented whole, once painted";
    }
    const gfx::Image composed = wm().framebuffer().snapshot();

    // The same windows on one screen.
    stop();
    start(kScreen);
    register_test_client();
    make();
    EXPECT_EQ(wm().framebuffer().snapshot(), composed) << "the composed screen is the one screen's picture";
    EXPECT_EQ(wm().framebuffer().snapshot(above), surfaces[0]) << "the window on top";
    // Uncovered without a change of activation: as the host would show it.
    controls::set_window_pos(wm(), wm().tree().top_level_windows().front(), 0, Rect{2000, 2000, 0, 0},
                             SWP_MOVE);
    pump();
    EXPECT_EQ(wm().framebuffer().snapshot(below), surfaces[1]) << "the covered window, drawn whole";
}

// A host may still be reading what was presented: the core says where it
// draws before it draws there.
TEST_F(HostedWindowsTest, TheDriverHearsWhereTheCoreDrawsBeforeItDraws) {
    HWND client = 0;
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, &client);
    pump();
    ASSERT_FALSE(host().presented[frame].empty());
    EXPECT_TRUE(host().unannounced[frame].empty());
    host().presented.clear();
    wm().painting().invalidate_window(client);
    pump();
    EXPECT_FALSE(host().presented[frame].empty()) << "the client painted again";
    EXPECT_TRUE(host().unannounced[frame].empty()) << "nothing was drawn where the driver was not told first";
}

// A host window moves with its pixels; only what a size change uncovers
// (all of a client that repaints on sizing) is painted again.
TEST_F(HostedWindowsTest, MovingAHostWindowRepaintsNothing) {
    HWND client = 0;
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, &client);
    pump();
    host().presented.clear();
    log().clear();
    controls::set_window_pos(wm(), frame, 0, Rect{300, 100, 0, 0}, SWP_MOVE);
    pump();
    EXPECT_EQ(paints_of(client), 0u);
    EXPECT_TRUE(host().presented.empty());
    EXPECT_EQ(screen_rect(frame), (Rect{300, 100, 400, 300}));

    controls::set_window_pos(wm(), frame, 0, Rect{0, 0, 500, 300}, SWP_SIZE);
    pump();
    EXPECT_EQ(paints_of(client), 1u);
    ASSERT_TRUE(host().surface(frame));
    EXPECT_EQ(host().surface(frame)->size(), (Size{500, 300}));
}

// What the host did is done through the core's own positioning, with the
// usual messages, and is not told back to the host.
TEST_F(HostedWindowsTest, TheHostsChangesAreNotToldBack) {
    HWND client = 0;
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, &client);
    const HWND other = create_frame(FCF_TITLEBAR, Rect{600, 100, 200, 150}, nullptr);
    pump();
    ASSERT_EQ(wm().activation().active(), other);
    const std::size_t before = host().changes_for(frame).size();
    log().clear();

    InputEvent configure = host_event(InputKind::HostConfigure, frame);
    configure.rect = Rect{50, 60, 480, 320};
    input(configure);
    input(host_event(InputKind::HostActivate, frame));
    run();
    EXPECT_EQ(screen_rect(frame), configure.rect);
    EXPECT_EQ(wm().activation().active(), frame);
    EXPECT_TRUE(change_list(frame, before).empty()) << ::testing::PrintToString(change_list(frame, before));
    EXPECT_EQ(host().state(other)->active, false) << "the window that lost activation is told";
    EXPECT_FALSE(with_message(log().entries(), WM_SIZE).empty()) << "the client was laid out anew";

    // The user went to another program: nothing of ours is active.
    input(host_event(InputKind::HostDeactivate, 0));
    run();
    EXPECT_EQ(wm().activation().active(), 0u);
    EXPECT_FALSE(host().state(frame)->active);
}

// The desktop is the host's: nothing of ours paints it, and the composed
// screen shows the desktop colour where no window is.
TEST_F(HostedWindowsTest, TheDesktopIsNeverPainted) {
    create_frame(kFrameFlags, Rect{100, 200, 400, 300}, nullptr);
    pump();
    EXPECT_FALSE(wm().painting().needs_paint(HWND_DESKTOP));
    EXPECT_TRUE(wm().painting().visible_region(HWND_DESKTOP).empty());
    EXPECT_EQ(host().surface(HWND_DESKTOP), nullptr);
    EXPECT_EQ(wm().framebuffer().pixel(10, 10), gfx::sys_color(gfx::SysColor::Desktop));
}

// The host's close is the window's Close; a window that waits for a modal
// one brings that one forward instead.
TEST_F(HostedWindowsTest, HostCloseOfABlockedOwnerBringsTheModalWindowForward) {
    HWND client = 0;
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, &client);
    HWND box = 0;
    at_idle([&] { controls::message_box(wm(), HWND_DESKTOP, frame, "Sure?", "Q", 1, MB_YESNO); });
    at_idle([&] {
        box = wm().activation().active();
        EXPECT_NE(box, frame);
        wm().activation().activate(frame);  // refused or not, the box must come back forward
    });
    input(host_event(InputKind::HostClose, frame));
    at_idle([&] {
        EXPECT_EQ(wm().activation().active(), box);
        EXPECT_TRUE(with_message(log().entries(), WM_CLOSE).empty()) << "the owner was not closed";
    });
    key("n");
    run();

    log().clear();
    input(host_event(InputKind::HostClose, frame));
    run();
    const auto closes = with_message(log().entries(), WM_CLOSE);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].fields[0], Value(client));
}

// Minimising through the host leaves the icon to the host's task bar;
// restoring brings the frame back as it was.
TEST_F(HostedWindowsTest, MinimiseAndRestoreThroughTheHost) {
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, nullptr);
    pump();
    input(host_event(InputKind::HostMinimize, frame));
    run();
    EXPECT_EQ(wm().tree().top_level_windows(), std::vector<HWND>{frame}) << "no desktop icon of ours";
    EXPECT_FALSE(wm().tree().is_showing(frame));
    const TopLevelState* s = host().state(frame);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->minimized);
    EXPECT_FALSE(s->visible);

    input(host_event(InputKind::HostRestore, frame));
    run();
    EXPECT_TRUE(wm().tree().is_showing(frame));
    EXPECT_FALSE(host().state(frame)->minimized);
    EXPECT_EQ(screen_rect(frame), (Rect{100, 200, 400, 300}));
    EXPECT_EQ(wm().activation().active(), frame);
}

// The host's maximise and restore, and a host's screen that changes size.
TEST_F(HostedWindowsTest, TheHostsMaximiseRestoreAndNewScreenReachTheCore) {
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, nullptr);
    pump();
    input(host_event(InputKind::HostMaximize, frame));
    run();
    EXPECT_EQ(screen_rect(frame), kWorkArea);
    EXPECT_TRUE(host().state(frame)->maximized);
    input(host_event(InputKind::HostMaximize, frame));
    run();
    EXPECT_TRUE(host().state(frame)->maximized) << "a second maximise changes nothing";
    input(host_event(InputKind::HostUnmaximize, frame));
    run();
    EXPECT_EQ(screen_rect(frame), (Rect{100, 200, 400, 300}));
    EXPECT_FALSE(host().state(frame)->maximized);
    input(host_event(InputKind::HostUnmaximize, frame));
    run();
    EXPECT_EQ(screen_rect(frame), (Rect{100, 200, 400, 300})) << "nothing to restore";

    host().set_screen(Size{1920, 1080}, Rect{0, 0, 1920, 1080});
    input(host_event(InputKind::HostScreen, 0));
    run();
    EXPECT_EQ(wm().screen_size(), (Size{1920, 1080})) << "what SV_CXSCREEN and SV_CYSCREEN give";
    EXPECT_EQ(screen_rect(HWND_DESKTOP), (Rect{0, 0, 1920, 1080}));
}

// A maximised frame fills what the host leaves free, not the whole screen.
TEST_F(HostedWindowsTest, MaximiseFillsTheWorkArea) {
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, nullptr);
    pump();
    wm().post(frame, WM_SYSCOMMAND, SC_MAXIMIZE, CMDSRC_OTHER);
    run();
    EXPECT_EQ(screen_rect(frame), kWorkArea);
    EXPECT_TRUE(host().state(frame)->maximized);
}

// The host's maximise and its way back (a compositor's configure states)
// are the frame's own commands.
TEST_F(HostedWindowsTest, MaximiseAndBackThroughTheHost) {
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, nullptr);
    pump();
    input(host_event(InputKind::HostUnmaximize, frame));
    run();
    EXPECT_EQ(screen_rect(frame), (Rect{100, 200, 400, 300})) << "a normal frame stays as it is";
    input(host_event(InputKind::HostMaximize, frame));
    run();
    EXPECT_EQ(screen_rect(frame), kWorkArea);
    EXPECT_TRUE(host().state(frame)->maximized);
    input(host_event(InputKind::HostUnmaximize, frame));
    run();
    EXPECT_EQ(screen_rect(frame), (Rect{100, 200, 400, 300}));
    EXPECT_FALSE(host().state(frame)->maximized);
}

// A press that the window tracks (the title bar, a button) grabs the
// host's pointer for that top-level until the release.
TEST_F(HostedWindowsTest, CaptureGrabsTheHostsPointer) {
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, nullptr);
    const HWND title = wm().tree().child_by_id(frame, controls::FID_TITLEBAR);
    ASSERT_TRUE(title);
    const Point p = centre_of(title);
    InputEvent down{InputKind::ButtonDown, p};
    down.window = frame;
    input(down);
    at_idle([&] { EXPECT_EQ(host().captures, std::vector<HWND>{frame}); });
    InputEvent up{InputKind::ButtonUp, p};
    up.window = frame;
    input(up);
    run();
    EXPECT_EQ(host().captures, (std::vector<HWND>{frame, 0}));
}

// What the host is told of a frame's own decorations: its border on each
// side and, at the top, its title strip too; a window without a frame has
// none.
TEST_F(HostedWindowsTest, TheHostHearsWhatAFramesDecorationsTake) {
    HWND client = 0;
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, &client);
    pump();
    const Rect sysmenu = screen_rect(wm().tree().child_by_id(frame, controls::FID_SYSMENU));
    const FrameInsets d = host().state(frame)->decorations;
    EXPECT_EQ(d.left, sysmenu.x - 100) << "the border";
    EXPECT_EQ(d.right, d.left);
    EXPECT_EQ(d.bottom, d.left);
    EXPECT_EQ(d.top, 200 + 300 - sysmenu.y) << "the border and the title strip";
    EXPECT_EQ(screen_rect(client).top(), 200 + 300 - d.top) << "the client starts below them";
}

// The host's resolution changes: the system font is made anew for it, every
// window keeps its size in the host's units (the frame twice as large at
// twice the resolution, its top-left corner where it was, its parts laid
// out again for the new font, a maximised frame still filling the work
// area) and everything is repainted. The same resolution changes nothing.
TEST_F(HostedWindowsTest, ANewResolutionMakesTextAndWindowsForIt) {
    std::vector<int> asked;
    wm().set_font_source([&](int dpi) {
        asked.push_back(dpi);
        std::string error;
        return gfx::Font::load(gfx::Font::kDefaultPattern, gfx::Font::kDefaultPixelSize * dpi / 96, &error);
    });
    HWND client = 0;
    const HWND frame = create_frame(kFrameFlags, Rect{100, 200, 400, 300}, &client);
    const HWND maximised = create_frame(kFrameFlags, Rect{50, 50, 200, 100}, nullptr, "Max");
    pump();
    wm().post(maximised, WM_SYSCOMMAND, SC_MAXIMIZE, CMDSRC_OTHER);
    run();
    const int title_height = screen_rect(wm().tree().child_by_id(frame, controls::FID_TITLEBAR)).cy;
    const int font_height = wm().font().height();
    const std::size_t paints = paints_of(client);

    input(host_event(InputKind::HostDpi, 0));
    run();
    EXPECT_TRUE(asked.empty()) << "the same resolution changes nothing";
    EXPECT_EQ(screen_rect(frame), (Rect{100, 200, 400, 300}));

    host().set_dpi(192);
    input(host_event(InputKind::HostDpi, 0));
    run();
    EXPECT_EQ(asked, (std::vector<int>{192}));
    EXPECT_EQ(wm().dpi(), 192);
    EXPECT_GT(wm().font().height(), font_height);
    EXPECT_EQ(screen_rect(frame), (Rect{100, 500 - 600, 800, 600})) << "its top-left corner stays";
    EXPECT_EQ(host().state(frame)->rect, screen_rect(frame)) << "the host hears its new size";
    const int new_title = screen_rect(wm().tree().child_by_id(frame, controls::FID_TITLEBAR)).cy;
    EXPECT_EQ(new_title, wm().font().height() + 6) << "its parts are laid out for the new font";
    EXPECT_GT(new_title, title_height);
    EXPECT_EQ(host().state(frame)->decorations.top - host().state(frame)->decorations.left, new_title);
    EXPECT_EQ(screen_rect(maximised), kWorkArea);
    EXPECT_GT(paints_of(client), paints) << "the client is repainted";
}

}  // namespace
}  // namespace vwm::test
