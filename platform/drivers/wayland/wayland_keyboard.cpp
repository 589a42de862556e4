/*
 * Turns the compositor's key codes into keysyms and key presses through xkbcommon, and times key
 * repeat with a timerfd. A keymap's text is only copied when it arrives; the next has_keymap()
 * compiles it, so sym, press, set_modifiers and key_down can each set that off. key_down remembers
 * the key and arms the timer, and once the descriptor is readable repeat_due hands the key back.
 */
#include "drivers/wayland/wayland_keyboard.h"

#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <vector>

#include "vwm/wm.h"

namespace vwm {
namespace {

// The compositor's key codes are evdev's; xkb's are 8 higher.
constexpr std::uint32_t kEvdevOffset = 8;
// A keymap larger than this is not a keymap.
constexpr std::uint32_t kMaxKeymapBytes = 16u << 20;

}  // namespace

WaylandKeyboard::WaylandKeyboard()
    : timer_fd_(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

WaylandKeyboard::~WaylandKeyboard() {
    if (timer_fd_ >= 0)
        ::close(timer_fd_);
}

bool WaylandKeyboard::set_keymap(std::uint32_t format, int fd, std::uint32_t size) {
    stop_repeat();
    // The descriptor is ours even when the keymap is refused, so this path closes it too.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0 || size > kMaxKeymapBytes ||
        xkb_.context() == nullptr) {
        ::close(fd);
        return false;
    }
    // The mapping outlives the descriptor, which can therefore be closed before the result is
    // checked.
    void* text = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (text == MAP_FAILED)
        return false;
    // The text ends with a NUL the size counts; do not trust that it does.
    const char* chars = static_cast<const char*>(text);
    compile();  // one that came before and is still waiting: what a bad one falls back to
    uncompiled_.emplace(chars, chars[size - 1] == '\0' ? size - 1 : size);
    ::munmap(text, size);
    return true;
}

void WaylandKeyboard::compile() const {
    if (!uncompiled_)
        return;
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(xkb_.context(), uncompiled_->data(), uncompiled_->size(),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // Dropped whether or not it compiled, so a bad text is not tried again at every key.
    uncompiled_.reset();
    xkb_.take(keymap, [](xkb_keymap* k) { return xkb_state_new(k); });
}

void WaylandKeyboard::set_modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                    std::uint32_t group) {
    // has_keymap() compiles a waiting keymap first, so the mask lands on the new state and not on
    // the one it replaces.
    if (has_keymap())
        xkb_state_update_mask(xkb_.state(), depressed, latched, locked, 0, 0, group);
}

void WaylandKeyboard::set_repeat(std::int32_t rate, std::int32_t delay) {
    rate_ = std::clamp(rate, 0, 1000);
    // At least 1 ms, since a first expiry of zero would disarm the timer.
    delay_ = std::clamp(delay, 1, 10000);
    if (rate_ == 0)
        stop_repeat();
}

xkb_keysym_t WaylandKeyboard::sym(std::uint32_t key) const {
    return has_keymap() ? xkb_state_key_get_one_sym(xkb_.state(), key + kEvdevOffset) : XKB_KEY_NoSymbol;
}

NativeKey WaylandKeyboard::native(std::uint32_t key, bool pressed) const {
    // Compiles nothing: a caller that wants the newest keymap asks has_keymap() first, as emit_key
    // does.
    if (xkb_.state() == nullptr)
        return NativeKey{};
    return read_native_key(xkb_.state(), xkb_.keymap(), key + kEvdevOffset, pressed);
}

XkbKeyPress WaylandKeyboard::press(std::uint32_t key) const {
    if (!has_keymap())
        return XkbKeyPress{};
    return read_key_press(xkb_.state(), xkb_.keymap(), key + kEvdevOffset);
}

void WaylandKeyboard::arm(std::int32_t first_ms, std::int32_t interval_ms) {
    itimerspec when{};
    when.it_value.tv_sec = first_ms / 1000;
    // Nanoseconds must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
    when.it_value.tv_nsec = static_cast<long>(first_ms % 1000) * 1000000L;
    when.it_interval.tv_sec = interval_ms / 1000;
    when.it_interval.tv_nsec = static_cast<long>(interval_ms % 1000) * 1000000L;
    if (timer_fd_ >= 0)
        ::timerfd_settime(timer_fd_, 0, &when, nullptr);
}

void WaylandKeyboard::key_down(std::uint32_t key) {
    stop_repeat();
    if (rate_ == 0 || !has_keymap() || !xkb_keymap_key_repeats(xkb_.keymap(), key + kEvdevOffset))
        return;
    repeating_ = key;
    // A rate of 25 gives 1000 / 25 = 40 ms between repeats.
    arm(delay_, std::max(1, 1000 / rate_));
}

void WaylandKeyboard::key_up(std::uint32_t key) {
    // With A held and then B pressed, releasing A leaves B repeating.
    if (repeating_ == key)
        stop_repeat();
}

void WaylandKeyboard::stop_repeat() {
    if (!repeating_)
        return;
    repeating_.reset();
    arm(0, 0);  // disarmed: nothing wakes us while no key is held
}

std::optional<std::uint32_t> WaylandKeyboard::repeat_due() {
    std::uint64_t expirations = 0;
    // The read does not block and fails if nothing has expired. It clears the count, so several
    // missed expirations give one key.
    if (timer_fd_ < 0 || ::read(timer_fd_, &expirations, sizeof expirations) != sizeof expirations)
        return std::nullopt;
    return repeating_;
}

}  // namespace vwm
