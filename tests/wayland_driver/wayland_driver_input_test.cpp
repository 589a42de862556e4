// Input through the Wayland driver on sway: keys and clicks name their
// window, and a menu is a popup standing where the core drew it, ended by
// a click outside.
#include <gtest/gtest.h>

#include "wayland_driver_fixture.h"

namespace vwm {
namespace {

// Keys and clicks name the window they are for; a click's position is the
// screen position through the place the core gave the window.
TEST_F(WaylandDriverTest, KeysAndClicksNameTheirWindow) {
    START_OR_SKIP();
    const Rect at{100, 200, 400, 300};
    show(kFrame, TopLevelRole::Frame, at, "Input");
    const auto t = toplevel("Input");
    ASSERT_TRUE(t) << desktop_->describe();
    ASSERT_TRUE(wait_for([](const InputEvent& e) { return e.kind == InputKind::HostActivate; }));
    ASSERT_TRUE(click(Point{t->rect.x + 30, t->rect.y + 40}));
    const auto down = wait_for([](const InputEvent& e) { return e.kind == InputKind::ButtonDown; });
    ASSERT_TRUE(down);
    EXPECT_EQ(down->window, kFrame);
    EXPECT_EQ(down->button, 1);
    EXPECT_EQ(down->pos, (Point{at.x + 30, at.top() - 1 - 40}));
    EXPECT_TRUE(wait_for([](const InputEvent& e) { return e.kind == InputKind::ButtonUp; }));
    ASSERT_TRUE(desktop_->type({"a"}));
    const auto key = wait_for([](const InputEvent& e) { return e.kind == InputKind::Key; });
    ASSERT_TRUE(key);
    EXPECT_EQ(key->window, kFrame);
    EXPECT_EQ(key->ch, 'a');
}

// A menu is a popup against its window, where the core drew it; a click
// outside the application (the compositor ends the popup) is a click
// outside every window of ours.
TEST_F(WaylandDriverTest, APopupStandsWhereTheCoreDrewIt) {
    START_OR_SKIP();
    const Rect at{100, 200, 400, 300};
    show(kFrame, TopLevelRole::Frame, at, "Menus", 0, 0x00FFFFFF);
    const auto t = toplevel("Menus");
    ASSERT_TRUE(t) << desktop_->describe();
    ASSERT_TRUE(click(Point{t->rect.x + 10, t->rect.y + 10}));  // the grab's press
    ASSERT_TRUE(wait_for([](const InputEvent& e) { return e.kind == InputKind::ButtonUp; }));
    // sway draws the pointer (and its shadow) into the output: it waits aside.
    ASSERT_TRUE(desktop_->pointer().move_to(1279, 1023));
    // 20 pixels right of the frame's left edge, 30 below its top.
    show(kMenu, TopLevelRole::Popup, Rect{at.x + 20, at.top() - 30 - 50, 100, 50}, "", kFrame, 0x00FF0000);
    std::optional<gfx::Image> shot;
    for (int i = 0; i < 100; ++i) {
        std::vector<InputEvent> batch;
        driver_->poll_events(batch);
        shot = desktop_->screenshot();
        if (shot && (shot->at(t->rect.x + 20, t->rect.y + 30) & 0xFFFFFFu) == 0xFF0000u)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(shot);
    EXPECT_TRUE(driver_->is_popup_shown(kMenu));
    EXPECT_EQ((shot->at(t->rect.x + 20, t->rect.y + 30) & 0xFFFFFFu), 0xFF0000u);
    EXPECT_EQ((shot->at(t->rect.x + 119, t->rect.y + 79) & 0xFFFFFFu), 0xFF0000u);
    EXPECT_EQ((shot->at(t->rect.x + 19, t->rect.y + 30) & 0xFFFFFFu), 0xFFFFFFu);
    EXPECT_EQ((shot->at(t->rect.x + 120, t->rect.y + 80) & 0xFFFFFFu), 0xFFFFFFu);
    queue_.clear();
    // Outside every window of ours: the compositor ends the popup.
    ASSERT_TRUE(desktop_->pointer().move_to(5, 5) && desktop_->pointer().click());
    const auto outside = wait_for([](const InputEvent& e) { return e.kind == InputKind::ButtonDown; });
    ASSERT_TRUE(outside);
    EXPECT_FALSE(at.contains(outside->pos)) << outside->pos.x << "," << outside->pos.y;
    EXPECT_FALSE(driver_->is_popup_shown(kMenu));
}

}  // namespace
}  // namespace vwm
