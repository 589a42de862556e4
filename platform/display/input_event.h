// One unit of input as a driver (or an input script) delivers it to the
// window manager, before it becomes a message. Input from a host that hosts
// each top-level window names the window it came for; the host's own
// changes to a window (moved, sized, focus, iconified, closed) come as
// events too.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "vwm/wm.h"

namespace vwm {

enum class InputKind : std::uint8_t {
    MouseMove,
    ButtonDown,
    ButtonUp,
    Key,             // a key press, with its character if it has one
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
};

}  // namespace vwm
