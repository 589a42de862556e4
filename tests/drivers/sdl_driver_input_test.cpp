// The SDL driver's input: pointer and keys mapped to the screen, the
// letterbox bars, close requests, waking a wait, and what the host window
// is told (title, cursor, keyboard grab).
#include <chrono>
#include <thread>

#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "sdl_driver_fixture.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

// Host rows count down from the top and screen rows up from the bottom, so a position is divided
// by the scale and its row flipped. At scale 2, (5, 7) becomes column 2 and row 3 from the top,
// which is y = 63 - 3 = 60.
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
    // Four of the five presses arrive, in the order they were pushed; the indexes below rely on
    // that order.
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

// Moves are merged within an unbroken run. The press splits these into two runs: (1, 1), (2, 2)
// and (3, 4) collapse into one move ahead of it, and (9, 9) stays behind it.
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
    // The new size reaches the driver as an event, so the test polls for at most 200 rounds of 5
    // ms, about a second; the assert after the loop catches a window that did not get there.
    for (int i = 0; i < 200 && driver->window_size() != Size{200, 160}; ++i) {
        poll(*driver);
        SDL_Delay(5);
    }
    ASSERT_EQ(driver->window_size(), (Size{200, 160}));
    // The largest factor that fits 200x160 is 2: 128x128 centred.
    EXPECT_EQ(driver->letterbox().scale(), 2);
    // (200 - 128) / 2 = 36 and (160 - 128) / 2 = 16, so the picture ends at host pixel (36 + 127,
    // 16 + 127) = (163, 143).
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
    // The press that is left is the last one pushed: (37 - 36) / 2 = 0 and (17 - 16) / 2 = 0, the
    // top-left screen pixel, y = 63. The release is moved to the nearest pixel instead of dropped,
    // so a button pressed inside the picture does not seem to stay down.
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].pos, (Point{0, 63}));
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].pos, (Point{0, 63}));
}

// Alt is reported on its release, and not if another key came in between; Shift alone yields
// nothing. So the seven pushed events give three keys: the lone Alt, Alt+F and Shift+Tab.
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

// SDL's window close and its application quit each become a request of their own; two in one poll
// are not merged.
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
    // The delay gives the main thread time to enter the wait. The driver is captured by reference,
    // so the thread has to be joined before the test returns and destroys it.
    std::thread waker([&driver] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        driver->wake();
    });
    driver->wait_events(events);
    waker.join();
    EXPECT_EQ(only(events, InputKind::Wake).size(), 1u);
}

TEST_F(SdlDriverTest, TitleAndCursorReachTheHostWindow) {
    const auto driver = open(Size{64, 64}, 1);
    ASSERT_TRUE(driver);
    // The title is UTF-8: the two escaped bytes form one accented letter. They stand at the end of
    // the literal, where no hex digit follows that the last escape would swallow.
    driver->set_title("VANTREL Version 1.0  \xC3\xA9");
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(driver->window_id())),
                 "VANTREL Version 1.0  \xC3\xA9");
    SDL_Cursor* before = SDL_GetCursor();
    driver->set_cursor(CursorShape::SizeWE);
    SDL_Cursor* size_we = SDL_GetCursor();
    EXPECT_NE(size_we, before);
    driver->set_cursor(CursorShape::Arrow);
    driver->set_cursor(CursorShape::SizeWE);
    EXPECT_EQ(SDL_GetCursor(), size_we);  // cached, not created again
}

TEST_F(SdlDriverTest, GrabsTheKeyboardOnlyWhenAsked) {
    for (bool grab : {false, true}) {
        std::string error;
        // The fixture's open() passes false for the grab, hence the direct call.
        const auto driver = SdlDriver::open(Size{64, 64}, 1, grab, &error);
        ASSERT_TRUE(driver) << error;
        // The flag, not the grab itself: without a window manager the window never has focus.
        const std::uint32_t flags = SDL_GetWindowFlags(SDL_GetWindowFromID(driver->window_id()));
        EXPECT_EQ((flags & SDL_WINDOW_KEYBOARD_GRABBED) != 0, grab);
    }
}

}  // namespace
}  // namespace vwm
