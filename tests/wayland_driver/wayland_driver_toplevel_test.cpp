// A frame through the Wayland driver on sway: a toplevel named for the
// launcher entry at the size the core gave it, or the tile's size tiled,
// and at output scale 2 half its pixels in the layout.
#include <gtest/gtest.h>

#include "wayland_driver_fixture.h"

namespace vwm {
namespace {

// The screen is the output; a frame is a toplevel named for the launcher
// entry, with its title, its size, and no decoration of the compositor's.
TEST_F(WaylandDriverTest, AFrameIsAToplevelOfItsSize) {
    START_OR_SKIP();
    EXPECT_EQ(driver_->screen_size(), (Size{1280, 1024}));
    EXPECT_EQ(driver_->dpi(), 96);
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Probe \xe2\x98\x83");
    const auto t = toplevel("Probe \xe2\x98\x83");
    ASSERT_TRUE(t) << desktop_->describe();
    EXPECT_EQ(t->app_id, VANTREL_APP_ID);
    EXPECT_EQ(t->rect.cx, 400);
    EXPECT_EQ(t->rect.cy, 300);
    EXPECT_NE(t->border, "normal") << "the compositor adds no title bar";
    EXPECT_NE(t->border, "pixel");
    EXPECT_GE(driver_->buffer_count(kFrame), 1u);
}

// A tiling compositor's size reaches the core as the host's configure.
TEST_F(WaylandDriverTest, ATiledFrameTakesTheCompositorsSize) {
    START_OR_SKIP(1, false);
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Tiled");
    const auto t = toplevel("Tiled");
    ASSERT_TRUE(t) << desktop_->describe();
    const auto configure = wait_for([](const InputEvent& e) { return e.kind == InputKind::HostConfigure; });
    ASSERT_TRUE(configure);
    EXPECT_EQ(configure->window, kFrame);
    EXPECT_EQ(configure->rect.size(), t->rect.size());
    EXPECT_EQ(configure->rect.top(), 500) << "its top-left corner stays where the core has it";
    EXPECT_EQ(driver_->surface(kFrame)->size(), t->rect.size());
}

// At scale 2 the screen is the output's pixels and text is made for 192
// dpi; a window's logical size is half its pixels.
TEST_F(WaylandDriverTest, AtScaleTwoPixelsAreTheOutputs) {
    START_OR_SKIP(2);
    EXPECT_EQ(driver_->screen_size(), (Size{1280, 1024}));
    EXPECT_EQ(driver_->dpi(), 192);
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Scaled");
    const auto t = toplevel("Scaled");
    ASSERT_TRUE(t) << desktop_->describe();
    EXPECT_EQ(t->rect.cx, 200);
    EXPECT_EQ(t->rect.cy, 150);
}

}  // namespace
}  // namespace vwm
