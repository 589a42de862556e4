// What the compositor does with the Wayland driver's frames: the drags the
// core hands over become its moves and resizes, a maximise is asked of it
// (granted on weston, refused by a floating window on sway), and its close
// is the host's close.
#include <gtest/gtest.h>

#include "wayland_driver_fixture.h"

namespace vwm {
namespace {

// A drag the core hands over (a title-bar press) is the compositor's move,
// once the pointer moves; a border drag is its resize, whose sizes come
// back as the host's configure.
TEST_F(WaylandDriverTest, DragsAreTheCompositorsMovesAndResizes) {
    START_OR_SKIP();
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Dragged");
    const auto t = toplevel("Dragged");
    ASSERT_TRUE(t) << desktop_->describe();
    testing::VirtualPointer& p = desktop_->pointer();
    ASSERT_TRUE(p.move_to(t->rect.x + 50, t->rect.y + 10));
    ASSERT_TRUE(wait_for([](const InputEvent& e) { return e.kind == InputKind::MouseMove; }));
    ASSERT_TRUE(p.press());
    ASSERT_TRUE(wait_for([](const InputEvent& e) { return e.kind == InputKind::ButtonDown; }));
    EXPECT_TRUE(driver_->begin_host_move(kFrame));
    // The first step is past a click's reach: the driver asks for the move.
    ASSERT_TRUE(p.move_to(t->rect.x + 60, t->rect.y + 15));
    ASSERT_TRUE(wait_for([](const InputEvent& e) { return e.kind == InputKind::MouseMove; }));
    driver_->sync();
    for (int step = 2; step <= 10; ++step)
        ASSERT_TRUE(p.move_to(t->rect.x + 50 + 10 * step, t->rect.y + 10 + 5 * step));
    ASSERT_TRUE(p.release());
    const auto moved = desktop_->wait_for(VANTREL_APP_ID, [&](const auto& list) {
        std::vector<InputEvent> batch;
        driver_->poll_events(batch);
        return list.size() == 1 && list[0].rect.x != t->rect.x;
    });
    ASSERT_TRUE(moved) << desktop_->describe();
    EXPECT_GT((*moved)[0].rect.x, t->rect.x + 50);
    EXPECT_EQ((*moved)[0].rect.cx, 400);

    const Rect now = (*moved)[0].rect;
    ASSERT_TRUE(p.move_to(now.x + now.cx - 2, now.y + now.cy - 2));
    ASSERT_TRUE(wait_for([](const InputEvent& e) { return e.kind == InputKind::MouseMove; }));
    ASSERT_TRUE(p.press());
    ASSERT_TRUE(wait_for([](const InputEvent& e) { return e.kind == InputKind::ButtonDown; }));
    EXPECT_TRUE(driver_->begin_host_resize(kFrame, HostEdge::BottomRight));
    driver_->sync();
    for (int step = 1; step <= 10; ++step)
        ASSERT_TRUE(p.move_to(now.x + now.cx - 2 + 5 * step, now.y + now.cy - 2 + 4 * step));
    ASSERT_TRUE(p.release());
    const auto sized = wait_for([](const InputEvent& e) { return e.kind == InputKind::HostConfigure; });
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->window, kFrame);
    EXPECT_GT(sized->rect.cx, 400);
    EXPECT_GT(sized->rect.cy, 300);
    EXPECT_EQ(sized->rect.top(), 500) << "its top-left corner stays where the core has it";
}

// Maximising asks the compositor, whose size and state come back: weston
// maximises (to its output, no panel here); a floating window on sway stays
// as it was, and the core hears that it is not maximised.
TEST_F(WaylandDriverTest, MaximisingAsksTheCompositor) {
    START_OR_SKIP(1, true, WaylandCompositor::Kind::Weston);
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Maximised");
    TopLevelState s;
    s.hwnd = kFrame;
    s.rect = Rect{100, 200, 400, 300};
    s.visible = true;
    s.maximized = true;
    driver_->top_level_changed(s, change::State);
    const auto sized = wait_for([](const InputEvent& e) { return e.kind == InputKind::HostConfigure; });
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->rect.size(), (Size{1280, 1024}));
    // The core giving it another size is told the compositor's again.
    s.rect = Rect{0, 0, 640, 480};
    driver_->top_level_changed(s, change::Sized);
    const auto again = wait_for([](const InputEvent& e) { return e.kind == InputKind::HostConfigure; });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rect.size(), (Size{1280, 1024}));
    EXPECT_EQ(driver_->surface(kFrame)->size(), (Size{1280, 1024}));
}

TEST_F(WaylandDriverTest, AMaximiseTheCompositorRefusesIsUndone) {
    START_OR_SKIP();
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Refused");
    ASSERT_TRUE(toplevel("Refused")) << desktop_->describe();
    TopLevelState s;
    s.hwnd = kFrame;
    s.rect = Rect{0, 0, 1280, 1024};
    s.visible = true;
    s.maximized = true;
    driver_->top_level_changed(s, change::State | change::Sized);
    const auto back = wait_for([](const InputEvent& e) { return e.kind == InputKind::HostUnmaximize; });
    ASSERT_TRUE(back);
    EXPECT_EQ(back->window, kFrame);
}

// The compositor's close is the host's close of that window.
TEST_F(WaylandDriverTest, TheCompositorsCloseIsTheHostsClose) {
    START_OR_SKIP();
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Closing");
    ASSERT_TRUE(toplevel("Closing")) << desktop_->describe();
    ASSERT_TRUE(desktop_->command("[app_id=vantrel] kill"));
    const auto close = wait_for([](const InputEvent& e) { return e.kind == InputKind::HostClose; });
    ASSERT_TRUE(close);
    EXPECT_EQ(close->window, kFrame);
}

}  // namespace
}  // namespace vwm
