// The SDL driver's host window and what it shows: the scale it opens at,
// presents of the damaged part, the window surface as the screen itself,
// and resizing with the pixels kept.
#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "sdl_driver_fixture.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

// Without a given scale the largest whole factor that fits is taken: 1280 / 320 and 1024 / 240
// both give 4, while 1024x768 fits once. A given scale wins over that: 640x480 would fit twice but
// opens at 1.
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

// 16384x64 at scale 2 asks for a host window of 32768x128. The refusal comes back as a null driver
// and a text without a newline that names the setting to change.
TEST_F(SdlDriverTest, RefusesAHostWindowTooLargeToAllocate) {
    std::string error;
    EXPECT_FALSE(SdlDriver::open(Size{16384, 64}, 2, false, &error));
    EXPECT_NE(error.find("VWM_SCALE=2"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Scale 2 keeps the screen in memory apart from the window's surface, so a pixel that was drawn
// but not presented can be told from one that was.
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
    // Screen rows 0 to 7 are the lowest ones. The topmost of them, y = 7, starts at host row (63 -
    // 7) * 2 = 112, and 8 pixels become 16.
    EXPECT_EQ(driver->last_update(), (std::vector<HostRect>{{0, 112, 16, 16}}));
    EXPECT_EQ(driver->host_pixel({0, 127}), 0xAA0000u);   // screen (0, 0), bottom-left
    EXPECT_EQ(driver->host_pixel({15, 112}), 0xAA0000u);  // screen (7, 7)
    EXPECT_EQ(driver->host_pixel({16, 112}), 0x112233u);  // screen (8, 7)
    EXPECT_EQ(driver->host_pixel({64, 62}), 0x112233u);   // screen (32, 32): not presented

    // An empty region still replaces the record of the last update, and it must not let the
    // unreported square through.
    driver->present(HWND_DESKTOP, gfx::Region());
    EXPECT_TRUE(driver->last_update().empty());
    EXPECT_EQ(driver->host_pixel({64, 62}), 0x112233u);
}

TEST_F(SdlDriverTest, ExposeRedrawsEverythingFromTheScreen) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const auto driver = open(Size{64, 64}, scale);
        ASSERT_TRUE(driver);
        gfx::Framebuffer& fb = *driver->surface(HWND_DESKTOP);
        fb.fill(fb.bounds(), 0x000080);
        driver->present(HWND_DESKTOP, gfx::Region(fb.bounds()));
        // Drawn but not presented, so this colour can reach the window only if the expose copies
        // the current screen instead of repeating the last present.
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

// The memory is shared when the scale is 1; a larger factor needs a separate buffer to enlarge
// from. Drawing, presenting and reading back have to give a caller the same result in both modes.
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
        EXPECT_EQ(screen->data() == window_pixels(*driver), c.in_window);

        // What is drawn reaches the window either way, with one update.
        screen->fill(Rect{0, 0, 64, 64}, 0x0000C0);
        screen->fill(Rect{10, 20, 4, 4}, 0xE0E000);
        driver->present(HWND_DESKTOP, gfx::Region(screen->bounds()));
        const int scale = driver->letterbox().scale();
        // The explicit present is the only one counted, so exposes that arrived while open()
        // settled did not add one.
        EXPECT_EQ(driver->present_count(), 1u);
        EXPECT_EQ(driver->host_pixel({10 * scale, (63 - 20) * scale}), 0xE0E000u);
        EXPECT_EQ(driver->host_pixel({0, 0}), 0x0000C0u);
        screen->fill(Rect{40, 40, 2, 2}, 0xC00000);
        driver->present(HWND_DESKTOP, gfx::Region(Rect{40, 40, 2, 2}));
        EXPECT_EQ(driver->present_count(), 2u);
        // The square's top row is y = 41, so it begins at host row 63 - 41 = 22 times the scale;
        // at scale 2 the update is 4x4 pixels at (80, 44).
        EXPECT_EQ(driver->last_update(),
                  (std::vector<HostRect>{{40 * scale, 22 * scale, 2 * scale, 2 * scale}}));
        EXPECT_EQ(driver->host_pixel({41 * scale, 23 * scale}), 0xC00000u);
    }
}

// The framebuffer object stays the same across a resize while its pixels move, so callers may keep
// the pointer from surface() but not one from data(). The marks in opposite corners would show up
// a flipped or shifted copy.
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
    // 100x80 holds 64x64 once, leaving (100 - 64) / 2 = 18 and (80 - 64) / 2 = 8. Screen (0, 0) is
    // then in host row 8 + 63, the picture's last.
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
    // A resize invalidates the window's old surface, so its address is asked for again here, and
    // the framebuffer has to point at the new one.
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
    // Takes away the damage left from opening, so that the small rectangle painted next is all
    // there is.
    driver->present(HWND_DESKTOP, screen->take_damage());
    screen->fill(Rect{1, 2, 3, 4}, 0x112233);  // painted, not yet flushed
    resize(*driver, Size{90, 90});
    ASSERT_EQ(driver->window_size(), (Size{90, 90}));
    // Damage is kept in screen coordinates: the new bars of (90 - 64) / 2 = 13 pixels do not shift
    // it, and the move to other memory neither loses nor widens it.
    EXPECT_EQ(driver->surface(HWND_DESKTOP)->damage().bounds(), (Rect{1, 2, 3, 4}));
}

TEST_F(SdlDriverTest, OnePresentBeforeTheFirstIdleAndExposesAfterItAreAnswered) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // The fixture's open() is bypassed because it polls events itself, and here the first poll
        // has to come after the first present.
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
        // The new window's own expose would merely repeat what the first present has shown, so it
        // adds no present; the one pushed below does.
        EXPECT_EQ(driver->present_count(), 1u);
        EXPECT_EQ(driver->host_pixel({0, 0}), 0x008080u);

        push_window_event(*driver, SDL_WINDOWEVENT_EXPOSED);
        poll(*driver);
        EXPECT_EQ(driver->present_count(), 2u);
    }
}

}  // namespace
}  // namespace vwm
