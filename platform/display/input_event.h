// One unit of input as a driver (or an input script) delivers it to the
// window manager, before it becomes a message. Input from a host that hosts
// each top-level window names the window it came for; the host's own
// changes to a window (moved, sized, focus, iconified, closed) come as
// events too.
#pragma once

#include <cstdint>
#include <string>

#include "base/geometry.h"
#include "vwm/wm.h"

namespace vwm {

enum class InputKind : std::uint8_t {
    MouseMove,
    ButtonDown,
    ButtonUp,
    Key,             // a key press, with its character if it has one
    RawKey,          // a key pressed or released that is no key of the window manager's (a
                     // modifier, a release): only a key listener hears it, through `native`
    HostClose,       // the host's close for `window` (0: the active window)
    HostConfigure,   // the host moved or sized `window` to `rect`
    HostActivate,    // the host gave `window` the focus
    HostDeactivate,  // the focus went to a window that is not ours
    HostMinimize,    // the host iconified `window`
    HostRestore,     // the host brought `window` back from its icon
    HostMaximize,    // the host maximised `window` (its size comes as HostConfigure)
    HostUnmaximize,  // the host gave `window` its normal state back (or refused to maximise it)
    HostScreen,      // the host's screen or work area changed: they are read again
    HostDpi,         // the host's resolution changed (and with it perhaps the screen): read again
    Wake,            // nothing happened; the wait was interrupted on purpose
};

// A key as the keyboard gave it, before the window manager's translation,
// as assistive technology hears keys (an AT-SPI device event is made of it):
// the native drivers attach it to every key press and release.
struct NativeKey {
    std::uint32_t keysym = 0;   // 0: the event carries no native key
    std::uint16_t keycode = 0;  // the X key code (a Wayland evdev code + 8)
    std::uint16_t state = 0;  // the X modifier mask before the key (Shift 1, Lock 2, Control 4, Mod1 8, ...)
    bool pressed = true;
    std::string text;  // what it types (UTF-8), else its key symbol's name ("KP_Enter")
    bool is_text = false;
};

struct InputEvent {
    InputKind kind = InputKind::Wake;
    Point pos{};             // screen position, platform coordinates (y up)
    int button = 1;          // mouse button, 1 = left
    int clicks = 1;          // 2 on the second press of a double click
    std::uint16_t vk = 0;    // VK_* virtual key; 0 for a plain character key
    std::uint8_t ch = 0;     // code page 437 character, 0 if none
    std::uint16_t mods = 0;  // KC_SHIFT | KC_CTRL | KC_ALT
    std::uint32_t time = 0;  // milliseconds since start
    HWND window = 0;         // the top-level it is for; 0 when the driver shows one screen
    Rect rect{};             // HostConfigure: the window's new place on the screen
    NativeKey native{};      // Key and RawKey from a native keyboard
};

}  // namespace vwm
