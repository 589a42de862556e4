// The Wayland driver in-process against a real sway of the tests' own, seen
// as a person's tools see it (the tree, keys, a pointer, screenshots).
#include "drivers/wayland/wayland_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "support/sway_desktop.h"
#include "support/wait_source_checks.h"
#include "support/wayland_compositor.h"

namespace vwm {
namespace {

using testing::SwayDesktop;
using testing::WaylandCompositor;
namespace change = top_level_change;

constexpr std::uint32_t kCreate = change::Created | change::Shown;
constexpr HWND kFrame = 11;
constexpr HWND kMenu = 12;

class WaylandDriverTest : public ::testing::Test {
  protected:
    // Floating: the window keeps the size it asks for.
    bool start(int scale = 1, bool floating = true,
               WaylandCompositor::Kind kind = WaylandCompositor::Kind::Sway) {
        const bool sway = kind == WaylandCompositor::Kind::Sway;
        if (!WaylandCompositor::available(kind) || (sway && !SwayDesktop::tools_available())) {
            skip_ = true;
            return false;
        }
        WaylandCompositor::Options o;
        o.kind = kind;
        o.width = 1280;
        o.height = 1024;
        o.scale = scale;
        if (floating)
            o.sway_lines = {"for_window [app_id=vantrel] floating enable"};
        std::string error;
        EXPECT_TRUE(sway_.start(o, &error)) << error;
        if (sway) {
            desktop_ = std::make_unique<SwayDesktop>(sway_);
            EXPECT_TRUE(desktop_->ready()) << desktop_->why();
        }
        const std::string socket = sway_.runtime_dir() + "/" + sway_.socket();
        driver_ = WaylandDriver::open(
            socket.c_str(), [this](const std::string& why) { lost_.push_back(why); }, &error);
        EXPECT_TRUE(driver_) << error;
        return driver_ != nullptr && (!sway || desktop_->ready());
    }

    void show(HWND hwnd, TopLevelRole role, Rect rect, const std::string& title, HWND owner = 0,
              gfx::Color color = 0x00336699) {
        TopLevelState s;
        s.hwnd = hwnd;
        s.owner = owner;
        s.role = role;
        s.rect = rect;
        s.visible = true;
        s.title = title;
        driver_->top_level_changed(s, kCreate);
        gfx::Framebuffer* fb = driver_->surface(hwnd);
        ASSERT_NE(fb, nullptr);
        fb->fill(fb->bounds(), color);
        driver_->present(hwnd, gfx::Region(fb->bounds()));
    }

    // Input until `pred` holds for one event; that event. Later events wait
    // for the next call.
    std::optional<InputEvent> wait_for(const std::function<bool(const InputEvent&)>& pred, int seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            while (!queue_.empty()) {
                const InputEvent e = queue_.front();
                queue_.pop_front();
                if (pred(e))
                    return e;
            }
            std::vector<InputEvent> batch;
            driver_->poll_events(batch);
            queue_.insert(queue_.end(), batch.begin(), batch.end());
            if (batch.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    // Moves the pointer there (layout coordinates), waits until the driver
    // has it, then clicks.
    bool click(Point p) {
        return desktop_->pointer().move_to(p.x, p.y) &&
               wait_for([](const InputEvent& e) { return e.kind == InputKind::MouseMove; }) &&
               desktop_->pointer().click();
    }

    std::optional<SwayDesktop::Toplevel> toplevel(const std::string& title) {
        // The driver keeps committing what it is asked to while sway looks.
        for (int i = 0; i < 400; ++i) {
            std::vector<InputEvent> batch;
            driver_->poll_events(batch);
            queue_.insert(queue_.end(), batch.begin(), batch.end());
            for (const auto& t : desktop_->toplevels_of("vantrel")) {
                if (t.title == title && t.rect.cx > 0)
                    return t;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    void TearDown() override {
        driver_.reset();
        desktop_.reset();
    }

    bool skip_ = false;
    WaylandCompositor sway_;
    std::unique_ptr<SwayDesktop> desktop_;
    std::unique_ptr<WaylandDriver> driver_;
    std::vector<std::string> lost_;
    std::deque<InputEvent> queue_;
};

#define START_OR_SKIP(...)                                                 \
    do {                                                                   \
        if (!start(__VA_ARGS__)) {                                         \
            if (skip_)                                                     \
                GTEST_SKIP() << "the compositor or its tools are missing"; \
            return;                                                        \
        }                                                                  \
    } while (0)

// The screen is the output; a frame is a toplevel named for the launcher
// entry, with its title, its size, and no decoration of the compositor's.
TEST_F(WaylandDriverTest, AFrameIsAToplevelOfItsSize) {
    START_OR_SKIP();
    EXPECT_EQ(driver_->screen_size(), (Size{1280, 1024}));
    EXPECT_EQ(driver_->dpi(), 96);
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Probe \xe2\x98\x83");
    const auto t = toplevel("Probe \xe2\x98\x83");
    ASSERT_TRUE(t) << desktop_->describe();
    EXPECT_EQ(t->app_id, "vantrel");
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
    const auto moved = desktop_->wait_for("vantrel", [&](const auto& list) {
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

// A compositor that ends is reported once, in words; nothing after it.
TEST_F(WaylandDriverTest, ALostCompositorIsReportedOnce) {
    START_OR_SKIP();
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Lost");
    ASSERT_TRUE(toplevel("Lost"));
    sway_.kill();
    std::vector<InputEvent> out;
    driver_->wait_events(out);  // returns once the connection is gone
    driver_->wait_events(out);
    ASSERT_EQ(lost_.size(), 1u);
    EXPECT_NE(lost_[0].find("compositor"), std::string::npos) << lost_[0];
}

// Another source shares the wait on the compositor, and the compositor's
// events still come between.
TEST_F(WaylandDriverTest, AnotherSourceJoinsTheWaitAndIsDispatchedWhenReadyOrDue) {
    START_OR_SKIP();
    show(kFrame, TopLevelRole::Frame, Rect{100, 200, 400, 300}, "Waiting");
    ASSERT_TRUE(toplevel("Waiting"));
    testing::check_wait_sources(*driver_, kFrame, [&] { return desktop_->command("[app_id=vantrel] kill"); });
}

}  // namespace
}  // namespace vwm
