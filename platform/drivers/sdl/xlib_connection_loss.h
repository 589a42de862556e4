// SDL talks to an X server through Xlib, which ends the process on a broken
// connection with its own words and the status of a normal exit. Once SDL
// has connected, this hands a broken connection to the session instead, so
// that a lost display ends the run with the session's line and status.
#pragma once

#include <functional>
#include <string>

namespace vwm {

// `on_lost` must not return (it ends the process). False when no Xlib is
// loaded (SDL on another kind of display): nothing is changed then.
bool watch_xlib_connection_loss(std::function<void(const std::string& why)> on_lost);

}  // namespace vwm
