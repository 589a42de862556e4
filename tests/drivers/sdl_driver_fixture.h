// The SDL driver against a private X server (started once for a suite,
// skipped when Xvfb is missing) and what its tests share: events pushed as
// SDL would deliver them; settings are changed for one scope through the
// driver's own ScopedEnvironment.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/scoped_environment.h"
#include "drivers/sdl/sdl_driver.h"
#include "support/x_server_suite.h"

namespace vwm {

class SdlDriverTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = start_display(1280, 1024); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_)
            GTEST_SKIP() << "Xvfb is not available";
    }

    std::unique_ptr<SdlDriver> open(Size screen, std::optional<int> scale) {
        std::string error;
        auto driver = SdlDriver::open(screen, scale, false, &error);
        EXPECT_TRUE(driver) << error;
        if (driver)
            settle(*driver);
        return driver;
    }

    // Lets the server's own events (map, expose, pointer enter) pass.
    static void settle(SdlDriver& driver) {
        std::vector<InputEvent> ignored;
        for (int i = 0; i < 10; ++i) {
            driver.poll_events(ignored);
            SDL_Delay(5);
        }
    }

    static std::vector<InputEvent> poll(SdlDriver& driver) {
        std::vector<InputEvent> events;
        driver.poll_events(events);
        return events;
    }

    static std::vector<InputEvent> only(const std::vector<InputEvent>& events, InputKind kind) {
        std::vector<InputEvent> out;
        for (const InputEvent& e : events) {
            if (e.kind == kind)
                out.push_back(e);
        }
        return out;
    }

    static void push_button(const SdlDriver& driver, std::uint32_t type, int x, int y, int clicks = 1,
                            std::uint8_t button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = driver.window_id();
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = static_cast<std::uint8_t>(clicks);
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    static void push_motion(const SdlDriver& driver, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = driver.window_id();
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }

    static void push_key(const SdlDriver& driver, std::uint32_t type, SDL_Keycode sym, std::uint16_t mod) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = driver.window_id();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }

    static void push_window_event(const SdlDriver& driver, std::uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = driver.window_id();
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    // Resizes the host window as a user would and waits until the driver has seen it.
    static void resize(SdlDriver& driver, Size size) {
        SDL_SetWindowSize(SDL_GetWindowFromID(driver.window_id()), size.cx, size.cy);
        for (int i = 0; i < 200 && driver.window_size() != size; ++i) {
            poll(driver);
            SDL_Delay(5);
        }
    }

    // A suite's own server of the given size, made the display SDL opens
    // on; nullptr when there is none (see start_x_server).
    static std::unique_ptr<testing::XServer> start_display(int width, int height) {
        auto server = testing::start_x_server({.width = width, .height = height});
        if (server) {
            ::setenv("DISPLAY", server->display().c_str(), 1);
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("SDL_VIDEODRIVER");
        }
        return server;
    }

    static void* window_pixels(const SdlDriver& driver) {
        return SDL_GetWindowSurface(SDL_GetWindowFromID(driver.window_id()))->pixels;
    }

    static std::unique_ptr<testing::XServer> server_;
};

}  // namespace vwm
