// Whoever hears every key before a window does (a screen reader, through
// the accessibility bridge) and may take a key for itself. The window
// manager offers it each key press and release a native keyboard gave
// (display/input_event.h: NativeKey) and holds that key, and all input that
// came after it, until the listener answers; a taken key never reaches a
// window. The listener bounds its own answer: it always comes, soon.
#pragma once

#include <cstdint>

#include "display/input_event.h"

namespace vwm {

class KeyListener {
  public:
    virtual ~KeyListener() = default;
    // True: the listener will answer through WindowManager::answer_key with
    // this ticket, and the key waits until then; false: it goes on at once.
    virtual bool hear_key(std::uint64_t ticket, const NativeKey& key, std::uint32_t time) = 0;
};

}  // namespace vwm
