// The SDL driver against a private X server. Skipped when Xvfb is missing.
#include "drivers/sdl_driver.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "drivers/create_driver.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "support/window_manager_process.h"
#include "support/xvfb_server.h"
#include "vwm/wm.h"

extern char** environ;

namespace vwm {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    // The old value is copied before the change, because setenv may overwrite or move the text
    // that getenv points to. The new value is needed during this call alone, as setenv makes its
    // own copy, so the caller may pass a temporary string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        // A null value asks for the variable to be absent, which is not the same as empty.
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Unset and empty are told apart: without a saved value the variable is removed, while one
    // that was empty becomes empty again. Guards in one scope end in reverse order, so two for the
    // same name still finish at the first value.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, possibly over a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // A bare pointer, so the name has to outlive the guard; a string literal does.
    const char* name_;
    // Holds nothing when the variable did not exist before.
    std::optional<std::string> old_;
};

// Runs one X server for the suite and lets each test open its own driver on it. A test pushes SDL
// events or resizes the host window, polls the driver and checks what comes out. The fixtures
// further down inherit the helpers but bring a server of their own.
class SdlDriverTest : public ::testing::Test {
  protected:
    // There are two ways to end without a server: a missing Xvfb returns quietly and SetUp() skips
    // the tests, while one that does not start is recorded as a failure. The environment is
    // changed for the whole process, since SDL reads it when its video system starts; the two
    // variables removed could steer SDL away from this X display.
    static void SetUpTestSuite() {
        if (!testing::XvfbServer::available())
            return;
        server_ = std::make_unique<testing::XvfbServer>();
        std::string error;
        if (!server_->start(1280, 1024, &error)) {
            ADD_FAILURE() << error;
            server_.reset();
            return;
        }
        ::setenv("DISPLAY", server_->display().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
    }
    // Runs after the last test, when the drivers the tests owned are gone, so none of their
    // windows outlives the display.
    static void TearDownTestSuite() { server_.reset(); }

    // A skip here keeps the test body from running, so the tests can take the display for granted.
    void SetUp() override {
        if (!server_)
            GTEST_SKIP() << "Xvfb is not available";
    }

    // Opens without the keyboard grab and lets the first events pass, so that later counts hold
    // what the test itself causes. EXPECT is used because ASSERT does not compile in a function
    // that returns a value; a failure returns null, and the caller has to assert on it before use.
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
        // Ten rounds of 5 ms, about 50 ms: the server's events arrive in their own time, so a
        // single poll could miss them.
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

    // Keeps the order of the events, so an index into the result follows the order in which the
    // test pushed them.
    static std::vector<InputEvent> only(const std::vector<InputEvent>& events, InputKind kind) {
        std::vector<InputEvent> out;
        for (const InputEvent& e : events) {
            if (e.kind == kind)
                out.push_back(e);
        }
        return out;
    }

    // Queues a press or release at host pixel (x, y), counted from the window's top-left corner.
    // It passes through SDL's queue without moving the real pointer. The window id ties the event
    // to this driver's window, and zeroing the event first leaves no field undefined.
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

    // The modifiers travel in the event: a pushed key does not change SDL's own keyboard state, so
    // the caller passes what would be held at that moment, such as 0 for the release of Alt.
    static void push_key(const SdlDriver& driver, std::uint32_t type, SDL_Keycode sym, std::uint16_t mod) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = driver.window_id();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }

    // Window events share one SDL type; which one it is, such as an expose or a close, is told by
    // the inner event field.
    static void push_window_event(const SdlDriver& driver, std::uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = driver.window_id();
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    // Resizes the host window as a user would and waits until the driver has seen it.
    static void resize(SdlDriver& driver, Size size) {
        // Gives up after 200 rounds of 5 ms, about a second, without reporting it, so callers
        // assert on window_size() afterwards. Events read while waiting are thrown away, so input
        // a test still needs must not be queued at this point.
        SDL_SetWindowSize(SDL_GetWindowFromID(driver.window_id()), size.cx, size.cy);
        for (int i = 0; i < 200 && driver.window_size() != size; ++i) {
            poll(driver);
            SDL_Delay(5);
        }
    }

    static void* window_pixels(const SdlDriver& driver) {
        // The address holds until the window is resized, which invalidates the surface, so it has
        // to be asked for again after a resize.
        return SDL_GetWindowSurface(SDL_GetWindowFromID(driver.window_id()))->pixels;
    }

    // Static because the suite's setup runs before any test object exists.
    static std::unique_ptr<testing::XvfbServer> server_;
};

std::unique_ptr<testing::XvfbServer> SdlDriverTest::server_;

// The tighter side decides the factor: 1024 / 240 is 4 with a rest, so 320x240 opens at 4, and
// 1024x768 at 1. The last case has room for 2 (1280x960) but keeps the 1 it was given.
TEST_F(SdlDriverTest, OpensAtTheGivenScaleOrTheLargestThatFitsTheDisplay) {
    struct Case {
        Size screen;
        std::optional<int> scale;
        int expected_scale;
    };
    // The X screen is 1280x1024.
    const Case cases[] = {
        {{320, 240}, 2, 2},
        {{320, 240}, std::nullopt, 4},
        {{1024, 768}, std::nullopt, 1},
        {{640, 480}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy));
        const auto driver = open(c.screen, c.scale);
        ASSERT_TRUE(driver);
        EXPECT_TRUE(driver->blocks());
        EXPECT_EQ(driver->letterbox().scale(), c.expected_scale);
        EXPECT_EQ(driver->window_size(),
                  (Size{c.screen.cx * c.expected_scale, c.screen.cy * c.expected_scale}));
        EXPECT_EQ(driver->letterbox().offset, (Point{0, 0}));
    }
}

// The host window would be 32768x128 pixels. The caller gets null, and an error without a line
// break that names the setting.
TEST_F(SdlDriverTest, RefusesAHostWindowTooLargeToAllocate) {
    std::string error;
    EXPECT_FALSE(SdlDriver::open(Size{16384, 64}, 2, false, &error));
    EXPECT_NE(error.find("VWM_SCALE=2"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// At scale 2 the screen has a buffer apart from the window, so the 0x00BB00 square can exist there
// and still be missing from the window until it is reported as damage.
TEST_F(SdlDriverTest, PresentsOnlyTheDamagedRectangles) {
    const auto driver = open(Size{64, 64}, 2);
    ASSERT_TRUE(driver);
    gfx::Framebuffer& fb = *driver->surface(HWND_DESKTOP);
    fb.fill(fb.bounds(), 0x112233);
    driver->present(HWND_DESKTOP, gfx::Region(fb.bounds()));
    EXPECT_EQ(driver->host_pixel({0, 0}), 0x112233u);
    EXPECT_EQ(driver->host_pixel({127, 127}), 0x112233u);

    fb.fill(Rect{0, 0, 8, 8}, 0xAA0000);    // bottom-left: damaged below
    fb.fill(Rect{32, 32, 8, 8}, 0x00BB00);  // changed but not reported as damage
    driver->present(HWND_DESKTOP, gfx::Region(Rect{0, 0, 8, 8}));
    // Rectangles count y upward, host rows count downward: screen rows 0 to 7 fill host rows (63 -
    // 7) * 2 = 112 to 127.
    EXPECT_EQ(driver->last_update(), (std::vector<HostRect>{{0, 112, 16, 16}}));
    EXPECT_EQ(driver->host_pixel({0, 127}), 0xAA0000u);   // screen (0, 0), bottom-left
    EXPECT_EQ(driver->host_pixel({15, 112}), 0xAA0000u);  // screen (7, 7)
    EXPECT_EQ(driver->host_pixel({16, 112}), 0x112233u);  // screen (8, 7)
    EXPECT_EQ(driver->host_pixel({64, 62}), 0x112233u);   // screen (32, 32): not presented

    driver->present(HWND_DESKTOP, gfx::Region());
    EXPECT_TRUE(driver->last_update().empty());
    EXPECT_EQ(driver->host_pixel({64, 62}), 0x112233u);
}

TEST_F(SdlDriverTest, ExposeRedrawsEverythingFromTheScreen) {
    // At scale 1 the window shares the screen's memory, while at 2 the expose has to enlarge the
    // screen anew, so both are tried.
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const auto driver = open(Size{64, 64}, scale);
        ASSERT_TRUE(driver);
        gfx::Framebuffer& fb = *driver->surface(HWND_DESKTOP);
        fb.fill(fb.bounds(), 0x000080);
        driver->present(HWND_DESKTOP, gfx::Region(fb.bounds()));
        fb.fill(fb.bounds(), 0x808000);
        const std::size_t presents = driver->present_count();
        push_window_event(*driver, SDL_WINDOWEVENT_EXPOSED);
        EXPECT_TRUE(poll(*driver).empty());  // nothing for the window manager
        EXPECT_EQ(driver->present_count(), presents + 1);
        EXPECT_EQ(driver->last_update(), (std::vector<HostRect>{{0, 0, 64 * scale, 64 * scale}}));
        EXPECT_EQ(driver->host_pixel({0, 0}), 0x808000u);
        EXPECT_EQ(driver->host_pixel({64 * scale - 1, 64 * scale - 1}), 0x808000u);
    }
}

TEST_F(SdlDriverTest, AtScaleOneTheScreenIsTheWindowSurfaceItself) {
    struct Case {
        std::optional<int> scale;
        bool in_window;
    };
    // The X screen is 1280x1024: 64x64 fits eight times when no factor is given.
    const Case cases[] = {{1, true}, {2, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale ? "scale " + std::to_string(*c.scale) : std::string("no scale"));
        const auto driver = open(Size{64, 64}, c.scale);
        ASSERT_TRUE(driver);
        gfx::Framebuffer* screen = driver->surface(HWND_DESKTOP);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->size(), (Size{64, 64}));
        EXPECT_EQ(driver->draws_into_window(), c.in_window);
        EXPECT_EQ(screen->borrows_memory(), c.in_window);
        // The address is checked besides the two flags, since they alone do not show where the
        // pixels lie.
        EXPECT_EQ(screen->data() == window_pixels(*driver), c.in_window);

        // What is drawn reaches the window either way, with one update.
        screen->fill(Rect{0, 0, 64, 64}, 0x0000C0);
        screen->fill(Rect{10, 20, 4, 4}, 0xE0E000);
        driver->present(HWND_DESKTOP, gfx::Region(screen->bounds()));
        const int scale = driver->letterbox().scale();
        EXPECT_EQ(driver->present_count(), 1u);
        EXPECT_EQ(driver->host_pixel({10 * scale, (63 - 20) * scale}), 0xE0E000u);
        EXPECT_EQ(driver->host_pixel({0, 0}), 0x0000C0u);
        screen->fill(Rect{40, 40, 2, 2}, 0xC00000);
        driver->present(HWND_DESKTOP, gfx::Region(Rect{40, 40, 2, 2}));
        EXPECT_EQ(driver->present_count(), 2u);
        // The square covers y = 40 and 41. Its top row lands at (63 - 41) * scale, and the pixel
        // read below, in row 23 * scale, belongs to y = 40.
        EXPECT_EQ(driver->last_update(),
                  (std::vector<HostRect>{{40 * scale, 22 * scale, 2 * scale, 2 * scale}}));
        EXPECT_EQ(driver->host_pixel({41 * scale, 23 * scale}), 0xC00000u);
    }
}

// Follows the pixels out of the window's surface when its size no longer matches the screen's, and
// back in when it does. Code that holds the framebuffer's address has to keep working through both
// moves.
TEST_F(SdlDriverTest, ResizingTheWindowKeepsTheScreensPixels) {
    const auto driver = open(Size{64, 64}, 1);
    ASSERT_TRUE(driver);
    gfx::Framebuffer* screen = driver->surface(HWND_DESKTOP);
    ASSERT_TRUE(driver->draws_into_window());
    screen->fill(screen->bounds(), 0x204060);
    screen->fill(Rect{0, 0, 1, 1}, 0xFF0000);    // bottom-left
    screen->fill(Rect{63, 63, 1, 1}, 0x00FF00);  // top-right
    driver->present(HWND_DESKTOP, gfx::Region(screen->bounds()));

    // Larger than the screen: bars around it, the pixels in memory of the driver's own.
    resize(*driver, Size{100, 80});
    ASSERT_EQ(driver->window_size(), (Size{100, 80}));
    EXPECT_EQ(driver->surface(HWND_DESKTOP), screen) << "the same framebuffer, its pixels elsewhere";
    EXPECT_FALSE(driver->draws_into_window());
    EXPECT_FALSE(screen->borrows_memory());
    EXPECT_EQ(screen->pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(screen->pixel(63, 63), 0x00FF00u);
    EXPECT_EQ(screen->pixel(30, 30), 0x204060u);
    // 80 / 64 is below 2, so the scale stays 1 and the rest is split: (100 - 64) / 2 = 18 and (80
    // - 64) / 2 = 8. Screen (0, 0) shows at (18, 71) and (63, 63) at (81, 8).
    EXPECT_EQ(driver->letterbox().offset, (Point{18, 8}));
    EXPECT_EQ(driver->host_pixel({18, 8 + 63}), 0xFF0000u);
    EXPECT_EQ(driver->host_pixel({18 + 63, 8}), 0x00FF00u);
    EXPECT_EQ(driver->host_pixel({0, 0}), SdlDriver::kBarColor);

    // Drawn while letterboxed, then back to the screen's size: in the window surface again.
    screen->fill(Rect{5, 5, 1, 1}, 0xABCDEF);
    driver->present(HWND_DESKTOP, gfx::Region(Rect{5, 5, 1, 1}));
    resize(*driver, Size{64, 64});
    ASSERT_EQ(driver->window_size(), (Size{64, 64}));
    EXPECT_EQ(driver->surface(HWND_DESKTOP), screen);
    EXPECT_TRUE(driver->draws_into_window());
    EXPECT_EQ(screen->data(), window_pixels(*driver));
    EXPECT_EQ(screen->pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(screen->pixel(63, 63), 0x00FF00u);
    EXPECT_EQ(screen->pixel(5, 5), 0xABCDEFu);
    EXPECT_EQ(driver->host_pixel({5, 58}), 0xABCDEFu);
}

TEST_F(SdlDriverTest, DamageNotYetPresentedSurvivesAResize) {
    const auto driver = open(Size{64, 64}, 1);
    ASSERT_TRUE(driver);
    gfx::Framebuffer* screen = driver->surface(HWND_DESKTOP);
    // Without this, damage left from opening could make the bounds checked at the end larger than
    // the one rectangle.
    driver->present(HWND_DESKTOP, screen->take_damage());
    screen->fill(Rect{1, 2, 3, 4}, 0x112233);  // painted, not yet flushed
    resize(*driver, Size{90, 90});
    ASSERT_EQ(driver->window_size(), (Size{90, 90}));
    // If the resize lost this record, a later flush through take_damage() would leave the painted
    // rectangle out.
    EXPECT_EQ(driver->surface(HWND_DESKTOP)->damage().bounds(), (Rect{1, 2, 3, 4}));
}

// Calls SdlDriver::open() directly, because the fixture's open() would read events before the
// first present and so hide the case under test.
TEST_F(SdlDriverTest, OnePresentBeforeTheFirstIdleAndExposesAfterItAreAnswered) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        std::string error;
        // As the application starts: the window opens, the screen is painted
        // and flushed, then events are read for the first time.
        const auto driver = SdlDriver::open(Size{64, 64}, scale, false, &error);
        ASSERT_TRUE(driver) << error;
        gfx::Framebuffer* screen = driver->surface(HWND_DESKTOP);
        screen->fill(screen->bounds(), 0x008080);
        driver->present(HWND_DESKTOP, screen->take_damage());
        for (int i = 0; i < 20; ++i) {  // the server's expose of the new window arrives meanwhile
            poll(*driver);
            SDL_Delay(5);
        }
        EXPECT_EQ(driver->present_count(), 1u);
        EXPECT_EQ(driver->host_pixel({0, 0}), 0x008080u);

        push_window_event(*driver, SDL_WINDOWEVENT_EXPOSED);
        poll(*driver);
        EXPECT_EQ(driver->present_count(), 2u);
    }
}

// A host position is divided by the scale and its row flipped: (10, 10) gives column 5 and row 5
// from the top, so y = 63 - 5 = 58. The far column 127 gives 63, the last one on the screen.
TEST_F(SdlDriverTest, MouseEventsAreMappedToScreenPixels) {
    const auto driver = open(Size{64, 64}, 2);
    ASSERT_TRUE(driver);
    push_button(*driver, SDL_MOUSEBUTTONDOWN, 5, 7, 1);
    push_button(*driver, SDL_MOUSEBUTTONUP, 5, 7);
    push_button(*driver, SDL_MOUSEBUTTONDOWN, 127, 0, 2);
    push_button(*driver, SDL_MOUSEBUTTONDOWN, 127, 0, 3);  // a triple click counts as a double
    push_button(*driver, SDL_MOUSEBUTTONDOWN, 10, 10, 1, SDL_BUTTON_RIGHT);
    push_button(*driver, SDL_MOUSEBUTTONDOWN, 10, 10, 1, SDL_BUTTON_X1);  // not a button we know
    const auto events = poll(*driver);
    const auto downs = only(events, InputKind::ButtonDown);
    const auto ups = only(events, InputKind::ButtonUp);
    ASSERT_EQ(downs.size(), 4u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].pos, (Point{2, 60}));
    EXPECT_EQ(downs[0].clicks, 1);
    EXPECT_EQ(downs[0].button, 1);
    EXPECT_EQ(ups[0].pos, (Point{2, 60}));
    EXPECT_EQ(downs[1].pos, (Point{63, 63}));
    EXPECT_EQ(downs[1].clicks, 2);
    EXPECT_EQ(downs[2].clicks, 2);
    EXPECT_EQ(downs[3].button, 2);
    EXPECT_EQ(downs[3].pos, (Point{5, 58}));
}

// Merging stops at the press: the order of moves and buttons is kept, so the press still follows
// the move to its own position, (3, 63 - 4).
TEST_F(SdlDriverTest, BurstsOfMotionArriveAsTheLatestPosition) {
    const auto driver = open(Size{64, 64}, 1);
    ASSERT_TRUE(driver);
    push_motion(*driver, 1, 1);
    push_motion(*driver, 2, 2);
    push_motion(*driver, 3, 4);
    push_button(*driver, SDL_MOUSEBUTTONDOWN, 3, 4);
    push_motion(*driver, 9, 9);
    const auto events = poll(*driver);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, InputKind::MouseMove);
    EXPECT_EQ(events[0].pos, (Point{3, 59}));
    EXPECT_EQ(events[1].kind, InputKind::ButtonDown);
    EXPECT_EQ(events[2].kind, InputKind::MouseMove);
    EXPECT_EQ(events[2].pos, (Point{9, 54}));
}

TEST_F(SdlDriverTest, ResizingLetterboxesAndPressesOnTheBarsAreDropped) {
    const auto driver = open(Size{64, 64}, std::nullopt);
    ASSERT_TRUE(driver);
    gfx::Framebuffer& fb = *driver->surface(HWND_DESKTOP);
    fb.fill(fb.bounds(), 0x123456);
    driver->present(HWND_DESKTOP, gfx::Region(fb.bounds()));
    SDL_SetWindowSize(SDL_GetWindowFromID(driver->window_id()), 200, 160);
    for (int i = 0; i < 200 && driver->window_size() != Size{200, 160}; ++i) {
        poll(*driver);
        SDL_Delay(5);
    }
    ASSERT_EQ(driver->window_size(), (Size{200, 160}));
    // The largest factor that fits 200x160 is 2: 128x128 centred.
    EXPECT_EQ(driver->letterbox().scale(), 2);
    // The 128x128 picture leaves 72 columns and 32 rows, half on each side, so its last pixel is
    // (36 + 127, 16 + 127).
    EXPECT_EQ(driver->letterbox().offset, (Point{36, 16}));
    EXPECT_EQ(driver->host_pixel({0, 0}), SdlDriver::kBarColor);
    EXPECT_EQ(driver->host_pixel({199, 159}), SdlDriver::kBarColor);
    EXPECT_EQ(driver->host_pixel({36, 16}), 0x123456u);
    EXPECT_EQ(driver->host_pixel({163, 143}), 0x123456u);

    push_button(*driver, SDL_MOUSEBUTTONDOWN, 10, 10);  // on the bar: dropped
    push_button(*driver, SDL_MOUSEBUTTONUP, 10, 10);    // released there: nearest screen pixel
    push_button(*driver, SDL_MOUSEBUTTONDOWN, 37, 17);
    const auto events = poll(*driver);
    const auto downs = only(events, InputKind::ButtonDown);
    const auto ups = only(events, InputKind::ButtonUp);
    // The press at (37, 17) lies one pixel inside the picture and halves to its top-left pixel, y
    // = 63. The release at (10, 10) is clamped to the same one.
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].pos, (Point{0, 63}));
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].pos, (Point{0, 63}));
}

// Whether Alt was tapped is known on its release: F came in between the second time, so that
// release yields nothing.
TEST_F(SdlDriverTest, KeysAndTheAltTap) {
    const auto driver = open(Size{64, 64}, 1);
    ASSERT_TRUE(driver);
    push_key(*driver, SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
    push_key(*driver, SDL_KEYUP, SDLK_LALT, 0);  // Alt alone
    push_key(*driver, SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
    push_key(*driver, SDL_KEYDOWN, SDLK_f, KMOD_LALT);  // Alt+F
    push_key(*driver, SDL_KEYUP, SDLK_LALT, 0);
    push_key(*driver, SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
    push_key(*driver, SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT);
    const auto keys = only(poll(*driver), InputKind::Key);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].vk, VK_ALT);
    EXPECT_EQ(keys[1].ch, 'f');
    EXPECT_EQ(keys[1].mods, KC_ALT);
    EXPECT_EQ(keys[2].vk, VK_BACKTAB);
}

TEST_F(SdlDriverTest, CloseRequestsBecomeHostClose) {
    const auto driver = open(Size{64, 64}, 1);
    ASSERT_TRUE(driver);
    push_window_event(*driver, SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    const auto closes = only(poll(*driver), InputKind::HostClose);
    EXPECT_EQ(closes.size(), 2u);
}

// A wake is kept until a wait collects it, so one that comes too early is not lost.
TEST_F(SdlDriverTest, WakeInterruptsAWait) {
    const auto driver = open(Size{64, 64}, 1);
    ASSERT_TRUE(driver);
    // Woken before the wait: the wait returns at once.
    driver->wake();
    std::vector<InputEvent> events;
    driver->wait_events(events);
    EXPECT_EQ(only(events, InputKind::Wake).size(), 1u);

    // Woken from another thread while waiting.
    events.clear();
    std::thread waker([&driver] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        driver->wake();
    });
    driver->wait_events(events);
    // Joined before the checks, since the thread uses the driver that this test owns.
    waker.join();
    EXPECT_EQ(only(events, InputKind::Wake).size(), 1u);
}

TEST_F(SdlDriverTest, TitleAndCursorReachTheHostWindow) {
    const auto driver = open(Size{64, 64}, 1);
    ASSERT_TRUE(driver);
    driver->set_title("VANTREL Version 1.0  \xC3\xA9");
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(driver->window_id())),
                 "VANTREL Version 1.0  \xC3\xA9");
    SDL_Cursor* before = SDL_GetCursor();
    driver->set_cursor(CursorShape::SizeWE);
    SDL_Cursor* size_we = SDL_GetCursor();
    EXPECT_NE(size_we, before);
    // Goes through another shape first, so that the second SizeWE is a real change and has to find
    // the earlier cursor.
    driver->set_cursor(CursorShape::Arrow);
    driver->set_cursor(CursorShape::SizeWE);
    EXPECT_EQ(SDL_GetCursor(), size_we);  // cached, not created again
}

TEST_F(SdlDriverTest, GrabsTheKeyboardOnlyWhenAsked) {
    for (bool grab : {false, true}) {
        std::string error;
        const auto driver = SdlDriver::open(Size{64, 64}, 1, grab, &error);
        ASSERT_TRUE(driver) << error;
        // The flag, not the grab itself: without a window manager the window never has focus.
        const std::uint32_t flags = SDL_GetWindowFlags(SDL_GetWindowFromID(driver->window_id()));
        EXPECT_EQ((flags & SDL_WINDOW_KEYBOARD_GRABBED) != 0, grab);
    }
}

TEST_F(SdlDriverTest, StartsNoSessionBusLauncherAndLeavesTheEnvironmentAsItWas) {
    // Without a session bus the bus library would run dbus-launch from PATH
    // to start one: a stand-in of our own says whether it ran.
    char dir_template[] = "/tmp/vwm-sdl-bus-XXXXXX";
    // mkdtemp fills in the X's in place, so the template has to be a writable array, and dir is
    // copied from it afterwards.
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const std::string launcher = dir + "/dbus-launch";
    // The script touches its own path plus .ran, so this name has to match the text written into
    // it.
    const std::string marker = launcher + ".ran";
    {
        FILE* f = std::fopen(launcher.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n", f);
        // Has to come before the driver opens: it writes out the buffered text, and Linux refuses
        // to execute a file that is still open for writing.
        std::fclose(f);
        ::chmod(launcher.c_str(), 0755);
    }
    const char* old_path = std::getenv("PATH");
    // The directory comes first so that the script is found before an installed dbus-launch; the
    // old PATH follows because the script needs touch. The joined string is complete before the
    // guard changes PATH, while old_path still points to valid text.
    ScopedEnv path("PATH", (dir + ":" + (old_path ? old_path : "/usr/bin:/bin")).c_str());
    // With an address set, the bus library could connect without a launcher, and the test would
    // show nothing.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    // One variable that is set and one that is not: the driver has to keep the value of the first
    // and must not leave the second behind.
    ScopedEnv input_method("XMODIFIERS", "@im=vwm-test");
    ScopedEnv locale("LC_ALL", nullptr);
    {
        // The block destroys the driver before the checks, so they cover opening as well as
        // closing.
        const auto driver = open(Size{64, 64}, 1);
        ASSERT_TRUE(driver);
    }
    EXPECT_NE(::access(marker.c_str(), F_OK), 0) << "dbus-launch was started";
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_STREQ(std::getenv("XMODIFIERS"), "@im=vwm-test");
    EXPECT_EQ(std::getenv("LC_ALL"), nullptr);
    ::unlink(marker.c_str());
    ::unlink(launcher.c_str());
    ::rmdir(dir.c_str());
}

// A display that does not answer and no display at all both end in one line with the reason and
// the setting that helps. The suite's setup has removed WAYLAND_DISPLAY, so in the second case
// neither variable is set.
TEST_F(SdlDriverTest, NoDisplayIsOneLineNamingTheHeadlessSetting) {
    struct Case {
        const char* display;
        const char* reason;
    };
    const Case cases[] = {
        {":4321", "DISPLAY=:4321"},  // nothing listens there
        {nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display ? c.display : "(unset)");
        // Lives for one round, so the suite's own display is back before the next case and the
        // next test.
        ScopedEnv display("DISPLAY", c.display);
        std::string error;
        EXPECT_FALSE(SdlDriver::open(Size{64, 64}, 1, false, &error));
        // With position 0, rfind can match at the start alone, which makes this a test for a
        // prefix.
        EXPECT_EQ(error.rfind("vantrel: no display available (", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("set VWM_DRIVER=headless"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Through the common interface blocks() tells the drivers apart: false for headless, true for SDL.
TEST_F(SdlDriverTest, CreateDriverFollowsTheSettings) {
    Settings settings;
    settings.screen = Size{64, 64};
    settings.scale = 1;
    std::string error;
    settings.driver = DriverKind::Headless;
    const auto headless = create_driver(settings, {}, &error);
    ASSERT_TRUE(headless) << error;
    EXPECT_FALSE(headless->blocks());

    settings.driver = DriverKind::Sdl;
    {
        // This driver ends with the block, while DISPLAY still names the server it was opened on.
        const auto sdl = create_driver(settings, {}, &error);
        ASSERT_TRUE(sdl) << error;
        EXPECT_TRUE(sdl->blocks());
    }
    ScopedEnv display("DISPLAY", ":4321");
    // With nothing listening on that display the SDL choice fails; it does not fall back to the
    // headless driver but names it in the error.
    EXPECT_FALSE(create_driver(settings, {}, &error));
    EXPECT_NE(error.find("VWM_DRIVER=headless"), std::string::npos) << error;
}

// A display smaller than the default screen, as on a small laptop or a
// virtual machine's console.
class SdlDriverSmallDisplayTest : public SdlDriverTest {
  protected:
    // Hides the base fixture's setup, so this suite gets the 800x600 server and none is started in
    // the inherited server_.
    static void SetUpTestSuite() {
        if (!testing::XvfbServer::available())
            return;
        small_ = std::make_unique<testing::XvfbServer>();
        std::string error;
        if (!small_->start(800, 600, &error)) {
            ADD_FAILURE() << error;
            small_.reset();
            return;
        }
        ::setenv("DISPLAY", small_->display().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
    }
    static void TearDownTestSuite() { small_.reset(); }

    // Does not call the base version, which would look at the unused server_ and skip the test.
    void SetUp() override {
        if (!small_)
            GTEST_SKIP() << "Xvfb is not available";
    }

    static std::unique_ptr<testing::XvfbServer> small_;
};

std::unique_ptr<testing::XvfbServer> SdlDriverSmallDisplayTest::small_;

// The factor is 800 / 1024 = 600 / 768 = 25 / 32, so a host pixel covers 1.28 screen pixels each
// way. A shrunk screen needs a buffer of its own, as its size is not the window's.
TEST_F(SdlDriverSmallDisplayTest, AScreenLargerThanTheDisplayIsShrunkToFitAndSaidOnce) {
    ::testing::internal::CaptureStderr();
    std::string error;
    const auto driver = SdlDriver::open(Size{1024, 768}, std::nullopt, false, &error);
    // Capturing ends right after open(), so the newline count below proves that its message is a
    // single line.
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(driver) << error;
    EXPECT_EQ(driver->window_size(), (Size{800, 600}));
    EXPECT_TRUE(driver->letterbox().shrunk());
    EXPECT_FALSE(driver->draws_into_window());
    EXPECT_NE(said.find("1024x768"), std::string::npos) << said;
    EXPECT_NE(said.find("scaled down to 800x600"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    settle(*driver);

    // A solid area keeps its colour; a line one pixel wide fades instead of vanishing.
    gfx::Framebuffer* screen = driver->surface(HWND_DESKTOP);
    screen->fill(screen->bounds(), 0x000000);
    // Covers y = 704 to 767, the top 64 rows, and shows as 50x50 host pixels, so (10, 10) lies
    // well inside.
    screen->fill(Rect{0, 704, 64, 64}, 0xC00000);  // top-left corner
    screen->fill(Rect{33, 0, 1, 700}, 0xFFFFFF);   // host columns 25 and 26 each show half of it
    driver->present(HWND_DESKTOP, screen->take_damage());
    EXPECT_EQ(driver->host_pixel({10, 10}), 0xC00000u);
    // Host column 25 covers x from 32 to 33.28 and column 26 from 33.28 to 34.56. Each touches the
    // white column 33 and one black neighbour; their even mean, 127.5, is expected as 0x80. Column
    // 27 begins at 34.56, past the line.
    EXPECT_EQ(driver->host_pixel({25, 300}), 0x808080u);
    EXPECT_EQ(driver->host_pixel({26, 300}), 0x808080u);
    EXPECT_EQ(driver->host_pixel({27, 300}), 0x000000u);

    // Pointer positions come back to the screen pixels shown there.
    push_button(*driver, SDL_MOUSEBUTTONDOWN, 400, 300);
    push_button(*driver, SDL_MOUSEBUTTONUP, 799, 599);
    push_motion(*driver, 25, 0);
    const auto events = poll(*driver);
    const auto downs = only(events, InputKind::ButtonDown);
    const auto ups = only(events, InputKind::ButtonUp);
    const auto moves = only(events, InputKind::MouseMove);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    ASSERT_EQ(moves.size(), 1u);
    // Positions are multiplied by 1.28 and the fraction is dropped: (400, 300) gives 512 and 384,
    // so y = 767 - 384 = 383. (799, 599) gives 1022.72 and 766.72, hence (1022, 1), and column 25
    // gives 32.
    EXPECT_EQ(downs[0].pos, (Point{512, 383}));
    EXPECT_EQ(ups[0].pos, (Point{1022, 1}));
    EXPECT_EQ(moves[0].pos, (Point{32, 767}));
}

// A given scale is refused if it does not fit, while no scale at all leads to shrinking. One pixel
// decides: 400 * 2 = 800 fits and 401 * 2 = 802 does not; 320x240 at 3 would be 960x720.
TEST_F(SdlDriverSmallDisplayTest, AScaleWhoseWindowDoesNotFitTheDisplayIsRefused) {
    struct Case {
        Size screen;
        int scale;
        bool fits;
    };
    const Case cases[] = {
        {{1024, 768}, 1, false},
        {{400, 300}, 2, true},  // exactly the display
        {{401, 300}, 2, false},
        {{320, 240}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy) + " at " +
                     std::to_string(c.scale));
        std::string error;
        const auto driver = SdlDriver::open(c.screen, c.scale, false, &error);
        EXPECT_EQ(driver != nullptr, c.fits) << error;
        if (c.fits) {
            EXPECT_EQ(driver->window_size(), (Size{c.screen.cx * c.scale, c.screen.cy * c.scale}));
            // A driver that opened has no error to check.
            continue;
        }
        EXPECT_EQ(error.rfind("vantrel: VWM_SCALE=" + std::to_string(c.scale) + " makes the host window ", 0),
                  0u)
            << error;
        EXPECT_NE(error.find("usable display area of 800x600"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// A display the size of the default screen under a window manager that
// frames its windows: the screen fits the display, the frame around it does not.
class SdlDriverFramedTest : public SdlDriverTest {
  protected:
    // The server comes first, because the window manager needs a display to manage. If either
    // program is missing nothing is started and the tests are skipped; if the manager starts no
    // framing, the server is kept and framing_ stays false.
    static void SetUpTestSuite() {
        if (!testing::XvfbServer::available() || !testing::WindowManagerProcess::available())
            return;
        framed_ = std::make_unique<testing::XvfbServer>();
        std::string error;
        if (!framed_->start(1024, 768, &error)) {
            ADD_FAILURE() << error;
            framed_.reset();
            return;
        }
        ::setenv("DISPLAY", framed_->display().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        manager_ = std::make_unique<testing::WindowManagerProcess>();
        framing_ = manager_->start(framed_->display(), &error);
        if (!framing_)
            ADD_FAILURE() << error;
    }
    // The window manager goes first, while the display it is connected to still exists.
    static void TearDownTestSuite() {
        manager_.reset();
        framed_.reset();
    }

    void SetUp() override {
        if (!framed_)
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        // Fails instead of skipping: the programs are installed, and without frames the tests
        // below would show nothing.
        ASSERT_TRUE(framing_) << "openbox frames no windows";
    }

    // The frame's top-left corner on the display (y down) and its size.
    static Rect frame_of(const SdlDriver& driver) {
        SDL_Window* w = SDL_GetWindowFromID(driver.window_id());
        int x = 0, y = 0, top = 0, left = 0, bottom = 0, right = 0;
        // SDL gives the position of the inner area, so the borders are subtracted to reach the
        // frame's corner and added on both sides for its size. With a left border of 1 and a top
        // one of 20, an inner area at (101, 120) has its frame at (100, 100).
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right);
        const Size inside = driver.window_size();
        return Rect{x - left, y - top, inside.cx + left + right, inside.cy + top + bottom};
    }

    static std::unique_ptr<testing::XvfbServer> framed_;
    static std::unique_ptr<testing::WindowManagerProcess> manager_;
    static bool framing_;
};

std::unique_ptr<testing::XvfbServer> SdlDriverFramedTest::framed_;
std::unique_ptr<testing::WindowManagerProcess> SdlDriverFramedTest::manager_;
bool SdlDriverFramedTest::framing_ = false;

// The full-size screen leaves no room for borders on a 1024x768 display, so it has to be shrunk
// and the message has to say why. The smaller one fits with its frame, and nothing about a frame
// may be printed.
TEST_F(SdlDriverFramedTest, TheWholeFrameFitsOnTheDisplay) {
    struct Case {
        Size screen;
        bool shrunk;
    };
    const Case cases[] = {
        {{1024, 768}, true},  // fits the display, not with its frame
        {{640, 480}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy));
        ::testing::internal::CaptureStderr();
        std::string error;
        const auto driver = SdlDriver::open(c.screen, std::nullopt, false, &error);
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(driver) << error;
        // SDL learns a window's place and borders from events, so these are read before the frame
        // is measured.
        settle(*driver);
        EXPECT_EQ(driver->letterbox().shrunk(), c.shrunk);
        EXPECT_EQ(said.find("inside the window's frame") != std::string::npos, c.shrunk) << said;
        const Rect frame = frame_of(*driver);
        EXPECT_GE(frame.x, 0);
        EXPECT_GE(frame.y, 0);
        EXPECT_LE(frame.x + frame.cx, 1024);
        EXPECT_LE(frame.y + frame.cy, 768);
        // Twice 640x480 would be 1280x960, wider than the display, so the factor stays 1.
        if (!c.shrunk) {
            EXPECT_EQ(driver->window_size(), c.screen);
        }
    }
}

// Window and display area are both 1024x768, so the first numbers in the message do not explain
// the refusal; the part in brackets does. The prefix ends at the bracket because the size inside
// the frame depends on the window manager's borders.
TEST_F(SdlDriverFramedTest, AScaleThatFitsOnlyWithoutTheFrameIsRefused) {
    std::string error;
    EXPECT_FALSE(SdlDriver::open(Size{1024, 768}, 1, false, &error));
    EXPECT_EQ(
        error.rfind("vantrel: VWM_SCALE=1 makes the host window 1024x768 pixels, larger than the usable "
                    "display area of 1024x768 (",
                    0),
        0u)
        << error;
    EXPECT_NE(error.find(" inside the window's frame)"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
}  // namespace vwm
