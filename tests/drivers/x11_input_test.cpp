// Pointer and keys as the X server delivers them (xdotool, sent events,
// a changed keymap), named for our windows in platform coordinates, and
// the capture's pointer grab.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "drivers/x11/x11_driver.h"
#include "vwm/wm.h"
#include "x11_driver_fixture.h"

namespace vwm {
namespace {

// The observer tries a grab of its own as the probe: the server answers AlreadyGrabbed only while
// another client holds the pointer. The window is shown first because a grab on an unviewable
// window fails.
TEST_F(X11DriverTest, CaptureGrabsThePointerUntilReleased) {
    show(frame(1, Rect{100, 100, 400, 300}));
    driver_->set_capture(1);
    // The server does not order requests across connections, so the driver's grab must be through
    // before the observer tries.
    driver_->sync();
    EXPECT_EQ(observer_->try_grab_pointer(), XCB_GRAB_STATUS_ALREADY_GRABBED);
    driver_->set_capture(0);
    driver_->sync();
    EXPECT_EQ(observer_->try_grab_pointer(), XCB_GRAB_STATUS_SUCCESS);
    driver_->set_capture(99);  // a window it never heard of releases too
    driver_->sync();
    EXPECT_EQ(observer_->try_grab_pointer(), XCB_GRAB_STATUS_SUCCESS);
}

TEST_F(X11DriverTest, PointerInputNamesTheWindowInPlatformCoordinates) {
    show(frame(5, Rect{100, 100, 400, 300}));  // X: (100, 624) .. (499, 923)
    ASSERT_EQ(run_xdotool(server_->display(), "mousemove 200 700 click 1"), 0);
    // Waiting for the release means the press before it has been collected too.
    auto events = pump(*driver_, got(InputKind::ButtonUp));
    const auto down = std::find_if(events.begin(), events.end(),
                                   [](const InputEvent& e) { return e.kind == InputKind::ButtonDown; });
    ASSERT_NE(down, events.end());
    EXPECT_EQ(down->window, 5u);
    // A point flips with 1023, a rectangle with 1024, since row 1023 is platform row 0. Row 700
    // gives 323. The position is relative to the screen; counted from the window's corner it would
    // be (100, 223).
    EXPECT_EQ(down->pos, (Point{200, 1023 - 700}));
    EXPECT_EQ(down->button, 1);
    EXPECT_EQ(down->clicks, 1);

    ASSERT_EQ(run_xdotool(server_->display(), "mousemove 260 760 click --repeat 2 --delay 60 1"), 0);
    int downs = 0;
    events = pump(*driver_, [&](const std::vector<InputEvent>& got_so_far) {
        // The count is assigned afresh on each call, not added up, so presses seen in an earlier
        // round are not counted twice.
        downs = static_cast<int>(std::count_if(got_so_far.begin(), got_so_far.end(), [](const InputEvent& e) {
            return e.kind == InputKind::ButtonDown;
        }));
        return downs >= 2;
    });
    std::vector<int> clicks;
    for (const InputEvent& e : events) {
        if (e.kind == InputKind::ButtonDown)
            clicks.push_back(e.clicks);
    }
    // The leading 1 also shows that the single click made earlier at (200, 700) is not carried on
    // into this pair.
    EXPECT_EQ(clicks, (std::vector<int>{1, 2})) << "the second press is a double click";
}

TEST_F(X11DriverTest, KeysThroughTheServersKeymap) {
    TopLevelState s = frame(6, Rect{100, 100, 400, 300});
    s.active = true;
    driver_->top_level_changed(s, change::Created | change::Shown | change::Activated);
    // Typed keys go to the focused window, so the activation has to take effect before xdotool
    // starts.
    settle(*driver_, 10);
    struct Case {
        const char* keys;
        std::uint16_t vk;
        std::uint8_t ch;
        std::uint16_t mods;
    };
    // Named keys fill vk and leave ch at 0, characters do the reverse. Alt_L alone is a key with
    // no modifier, but in alt+f it may only show up as KC_ALT on the f.
    const Case cases[] = {
        {"alt+f", 0, 'f', KC_ALT}, {"Return", VK_NEWLINE, 0, 0},
        {"F10", VK_F10, 0, 0},     {"shift+Tab", VK_BACKTAB, 0, KC_SHIFT},
        {"Alt_L", VK_ALT, 0, 0},   {"shift+x", 0, 'X', KC_SHIFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_EQ(run_xdotool(server_->display(), std::string("key ") + c.keys), 0);
        const auto events = pump(*driver_, got(InputKind::Key));
        // The first key event is the one checked, so a modifier reported ahead of its key, or a
        // stray key left over from the case before, fails the test.
        const auto key = std::find_if(events.begin(), events.end(),
                                      [](const InputEvent& e) { return e.kind == InputKind::Key; });
        ASSERT_NE(key, events.end());
        EXPECT_EQ(key->window, 6u);
        EXPECT_EQ(key->vk, c.vk);
        EXPECT_EQ(key->ch, c.ch);
        EXPECT_EQ(key->mods, c.mods);
    }
}

TEST_F(X11DriverTest, AChangedKeymapIsFollowed) {
    if (!testing::on_path("setxkbmap"))
        GTEST_SKIP() << "setxkbmap is not installed";
    const xcb_window_t w = show(frame(6, Rect{100, 100, 400, 300}));
    // Sends a bare keycode to the window and returns the character the driver made of it, or -1,
    // which no 8-bit ch can equal, if no key came.
    auto key_char = [&](xcb_keycode_t code) -> int {
        observer_->key(w, code);
        const auto events = pump(*driver_, got(InputKind::Key));
        for (const InputEvent& e : events) {
            if (e.kind == InputKind::Key)
                return e.ch;
        }
        return -1;
    };
    constexpr xcb_keycode_t kYKey = 29;  // 'y' in a US layout, 'z' in a German one
    const auto layout = [&](const char* name) {
        return testing::run_to_end(
            {.args = {"setxkbmap", "-display", server_->display(), name}, .keep_error = true},
            std::chrono::seconds(30));
    };
    ASSERT_EQ(layout("us"), 0);
    // The driver must have taken in the keymap change before the key arrives, or it would
    // translate with the old layout.
    settle(*driver_, 20);
    EXPECT_EQ(key_char(kYKey), 'y');
    ASSERT_EQ(layout("de"), 0);
    settle(*driver_, 20);
    EXPECT_EQ(key_char(kYKey), 'z');
    // The keymap belongs to the server and not to a client, so the German layout would outlast
    // this test for as long as the server runs.
    ASSERT_EQ(layout("us"), 0);
    settle(*driver_, 20);
}

}  // namespace
}  // namespace vwm
