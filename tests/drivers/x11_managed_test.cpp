// The X driver under a real window manager: the asked place kept without
// decorations, activation, iconify, restore and close through it, pixels
// right after its resizes, and focus asked directly once it ends.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/x11/x11_driver.h"
#include "gfx/framebuffer.h"
#include "x11_managed_fixture.h"

namespace vwm {
namespace {

TEST_F(X11DriverManagedTest, TheAskedPlaceIsKeptWithNoDecorationsAndOurMovesAreNotToldBack) {
    TopLevelState s = frame(1, Rect{256, 256, 768, 512});
    const xcb_window_t w = managed(s);
    const xcb_window_t frame_window = parent(w);
    ASSERT_NE(frame_window, observer_->root()) << "the manager took the window in";
    // Everything the driver hears from here on: none of it may tell our own
    // places back.
    std::vector<InputEvent> heard;
    // Waits until the window stands at `r`, keeping what the driver heard meanwhile.
    const auto stands_at = [&](const XRect& r) {
        const auto events = pump(*driver_, [&](const auto&) { return observer_->geometry(w) == r; });
        heard.insert(heard.end(), events.begin(), events.end());
        const auto at = observer_->geometry(w);
        if (at == r)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "stands at " << (at ? at->x : -1) << "," << (at ? at->y : -1)
                                             << " " << (at ? at->width : -1) << "x" << (at ? at->height : -1);
    };
    EXPECT_TRUE(stands_at(XRect{256, 256, 768, 512}));
    const auto frame_geometry = observer_->geometry(frame_window);
    ASSERT_TRUE(frame_geometry);
    EXPECT_EQ(frame_geometry->width, 768) << "no decorations around our own frame";
    EXPECT_EQ(frame_geometry->height, 512);

    for (int step = 1; step <= 10; ++step) {
        s.rect = Rect{256 + step * 5, 256, 768, 512};
        driver_->top_level_changed(s, change::Moved);
    }
    EXPECT_TRUE(stands_at(XRect{306, 256, 768, 512}));
    // Sizing from the top-left corner: the lower-left stays, the top-left moves.
    for (int step = 1; step <= 5; ++step) {
        s.rect = Rect{306 - step * 4, 256, 768 + step * 4, 512 + step * 3};
        driver_->top_level_changed(s, change::Moved | change::Sized);
    }
    EXPECT_TRUE(stands_at(XRect{286, 256 - 15, 788, 527}));
    // The manager's notices of the last requests may still be on the way.
    const auto late = settle(*driver_, 40);
    heard.insert(heard.end(), late.begin(), late.end());
    EXPECT_FALSE(has(heard, InputKind::HostConfigure));

    ASSERT_EQ(run_xdotool(server_->display(), "windowmove " + std::to_string(w) + " 100 150"), 0);
    const auto events = pump(*driver_, got(InputKind::HostConfigure));
    ASSERT_TRUE(has(events, InputKind::HostConfigure));
    EXPECT_EQ(events.back().rect, (Rect{100, kScreenH - 150 - 527, 788, 527}));
}

TEST_F(X11DriverManagedTest, ActivationIconifyRestoreAndCloseGoThroughTheManager) {
    TopLevelState s = frame(1, Rect{100, 100, 400, 300});
    const xcb_window_t w = managed(s);
    s.active = true;
    driver_->top_level_changed(s, change::Activated);
    EXPECT_TRUE(wait_for([&] {
        return observer_->cards(observer_->root(), "_NET_ACTIVE_WINDOW") == std::vector<std::uint32_t>{w};
    }));

    s.visible = false;
    s.minimized = true;
    driver_->top_level_changed(s, change::Hidden | change::State);
    const xcb_atom_t wm_state = observer_->atom("WM_STATE");
    EXPECT_TRUE(wait_for([&] {
        const auto state = observer_->cards(w, wm_state);
        return !state.empty() && state[0] == 3;  // iconic
    }));
    EXPECT_FALSE(has(settle(*driver_, 20), InputKind::HostMinimize)) << "the core's own minimise";

    ASSERT_EQ(run_xdotool(server_->display(), "windowactivate " + std::to_string(w)), 0);
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostRestore)), InputKind::HostRestore));
    ASSERT_EQ(run_xdotool(server_->display(), "windowminimize " + std::to_string(w)), 0);
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostMinimize)), InputKind::HostMinimize));
    ASSERT_EQ(run_xdotool(server_->display(), "windowactivate " + std::to_string(w)), 0);
    ASSERT_TRUE(has(pump(*driver_, got(InputKind::HostRestore)), InputKind::HostRestore));

    // From a pager or taskbar.
    observer_->root_message(w, observer_->atom("_NET_CLOSE_WINDOW"), {0, 2});
    const auto events = pump(*driver_, got(InputKind::HostClose));
    ASSERT_TRUE(has(events, InputKind::HostClose)) << "the manager's close is a WM_DELETE_WINDOW";
    EXPECT_EQ(events.back().window, 1u);
}

TEST_F(X11DriverManagedTest, PixelsDrawnBeforeTheManagerResizesTheWindowEndUpRight) {
    TopLevelState s = frame(1, Rect{100, 100, 300, 200});
    const xcb_window_t w = managed(s);
    for (int step = 1; step <= 3; ++step) {
        s.rect = Rect{100, 100, 300 + step * 100, 200 + step * 80};
        driver_->top_level_changed(s, change::Sized);
        // Drawn and presented at once, as the core does, before the
        // manager has carried out the resize.
        gfx::Framebuffer* fb = driver_->surface(1);
        ASSERT_NE(fb, nullptr);
        fb->fill(fb->bounds(), 0x101010u * static_cast<std::uint32_t>(step));
        fb->fill(Rect{0, fb->height() - 20, fb->width(), 20}, 0x2040C0);  // a title bar along the top
        driver_->present(1, fb->take_damage());
    }
    const gfx::Framebuffer& fb = *driver_->surface(1);
    ASSERT_TRUE(wait_for([&] {
        return observer_->geometry(w) == XRect{100, kScreenH - 100 - 440, 600, 440};
    }));
    std::vector<std::uint32_t> expected;
    for (int r = 0; r < fb.height(); ++r)
        expected.insert(expected.end(), fb.row(r), fb.row(r) + fb.width());
    // The driver puts the picture again once it hears of the real size.
    wait_for([&] { return observer_->pixels(w, XRect{0, 0, 600, 440}) == expected; });
    EXPECT_EQ(observer_->pixels(w, XRect{0, 0, 600, 440}), expected);
}

TEST_F(X11DriverManagedTest, WhenTheManagerEndsFocusIsAskedDirectly) {
    TopLevelState s = frame(1, Rect{100, 100, 400, 300});
    const xcb_window_t w = managed(s);
    manager_.stop();
    ASSERT_TRUE(wait_for([&] { return parent(w) == observer_->root(); }))
        << "the manager gave the window back";
    EXPECT_TRUE(wait_for([&] { return !driver_->window_manager_running(); }));
    s.active = true;
    driver_->top_level_changed(s, change::Activated);
    driver_->sync();
    EXPECT_EQ(observer_->focus(), w);
}

}  // namespace
}  // namespace vwm
