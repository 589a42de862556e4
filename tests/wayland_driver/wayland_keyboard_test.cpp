// The keyboard as a compositor hands it over: a keymap through a
// descriptor, and the repeat a client does itself, armed only while a key
// that repeats is held.
#include "drivers/wayland/wayland_keyboard.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace vwm {
namespace {

// The keymap text a compositor sends, in a descriptor of its own.
int keymap_fd(std::uint32_t* size) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    const int fd = ::memfd_create("keymap", MFD_CLOEXEC);
    *size = text ? static_cast<std::uint32_t>(std::strlen(text) + 1) : 0;
    if (text && ::write(fd, text, *size) != static_cast<ssize_t>(*size))
        *size = 0;
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return fd;
}

bool armed(const WaylandKeyboard& kb) {
    itimerspec when{};
    ::timerfd_gettime(kb.timer_fd(), &when);
    return when.it_value.tv_sec != 0 || when.it_value.tv_nsec != 0;
}

class WaylandKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::uint32_t size = 0;
        const int fd = keymap_fd(&size);
        if (size == 0)
            GTEST_SKIP() << "no keymap data (xkb-data) installed";
        ASSERT_TRUE(kb_.set_keymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size));
    }
    WaylandKeyboard kb_;
};

TEST_F(WaylandKeyboardTest, KeysMeanWhatTheKeymapSays) {
    EXPECT_EQ(kb_.press(KEY_A).sym, XKB_KEY_a);
    // Shift held (the modifiers event names its bit in the keymap).
    kb_.set_modifiers(1, 0, 0, 0);
    const XkbKeyPress shifted = kb_.press(KEY_A);
    EXPECT_EQ(shifted.sym, XKB_KEY_A);
    EXPECT_EQ(shifted.mods, KC_SHIFT);
    EXPECT_EQ(shifted.base_sym, XKB_KEY_a);
}

TEST_F(WaylandKeyboardTest, AHeldKeyRepeatsAndNothingElseWakes) {
    kb_.set_repeat(50, 10);
    EXPECT_FALSE(armed(kb_)) << "no key held";
    kb_.key_down(KEY_LEFTSHIFT);
    EXPECT_FALSE(armed(kb_)) << "modifiers do not repeat";
    kb_.key_down(KEY_A);
    ASSERT_TRUE(armed(kb_));
    pollfd fd{kb_.timer_fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&fd, 1, 10000), 1);
    EXPECT_EQ(kb_.repeat_due(), std::optional<std::uint32_t>(KEY_A));
    kb_.key_up(KEY_B);
    EXPECT_TRUE(armed(kb_)) << "another key's release leaves it";
    kb_.key_up(KEY_A);
    EXPECT_FALSE(armed(kb_));
    kb_.key_down(KEY_A);
    kb_.stop_repeat();  // the focus left
    EXPECT_FALSE(armed(kb_));
    kb_.set_repeat(0, 600);  // the compositor turned repeat off
    kb_.key_down(KEY_A);
    EXPECT_FALSE(armed(kb_));
}

int junk_keymap() {
    const int fd = ::memfd_create("keymap", MFD_CLOEXEC);
    const char junk[] = "xkb_keymap { this is not a keymap";
    EXPECT_EQ(::write(fd, junk, sizeof junk), static_cast<ssize_t>(sizeof junk));
    return fd;
}

// A keymap is compiled when a key first needs it; one that does not compile
// leaves keys meaning nothing, and one that cannot be read is refused.
TEST(WaylandKeyboard, ABadKeymapIsRefusedAndKeysMeanNothing) {
    WaylandKeyboard kb;
    kb.set_keymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, junk_keymap(), 34);
    EXPECT_FALSE(kb.has_keymap());
    EXPECT_FALSE(kb.set_keymap(WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP, ::memfd_create("none", MFD_CLOEXEC), 0));
    EXPECT_EQ(kb.press(KEY_A).sym, XKB_KEY_NoSymbol);
}

// A bad keymap after a good one keeps the good one.
TEST_F(WaylandKeyboardTest, ABadKeymapKeepsTheOneBefore) {
    kb_.set_keymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, junk_keymap(), 34);
    EXPECT_TRUE(kb_.has_keymap());
    EXPECT_EQ(kb_.press(KEY_A).sym, XKB_KEY_a);
}

}  // namespace
}  // namespace vwm
