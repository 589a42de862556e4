// The Wayland driver in-process against a real compositor of the tests'
// own (sway, or weston where a test says so), seen as a person's tools see
// it on sway (the tree, keys, a pointer, screenshots): a fixture that
// starts both, shows top-levels through the driver and waits for its input.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "drivers/wayland/wayland_driver.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "support/sway_desktop.h"
#include "support/wayland_compositor.h"

namespace vwm {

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
            for (const auto& t : desktop_->toplevels_of(VANTREL_APP_ID)) {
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

}  // namespace vwm
