// What a running input script needs from the window manager: a way to feed
// it input as if it came from the user, and its two ways to record a result.
#pragma once

#include <string>

#include "display/input_event.h"

namespace vwm {

struct AutomationHost {
    virtual ~AutomationHost() = default;
    // Queues the event exactly as the driver's input would be queued.
    virtual void inject(const InputEvent& event) = 0;
    // Write the whole screen as PNG / the window tree as JSON; on failure
    // return false with *err saying why.
    virtual bool screenshot(const std::string& path, std::string* err) = 0;
    virtual bool dump(const std::string& path, std::string* err) = 0;
};

}  // namespace vwm
