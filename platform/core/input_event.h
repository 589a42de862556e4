// One unit of user input as a driver (or an input script) delivers it to the
// window manager, before it becomes a message.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace vwm {

enum class InputKind : std::uint8_t {
    MouseMove,
    ButtonDown,
    ButtonUp,
    Key,        // a key press, with its character if it has one
    HostClose,  // the host window's close button
    Wake,       // nothing happened; the wait was interrupted on purpose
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
};

}  // namespace vwm
