// Room for the descriptors a run opens. Too few of them (a low `ulimit -n`)
// would break a run in places that cannot say why: a keymap or a buffer the
// compositor never gets, a connection that seems to close. So it is checked
// with the settings, before any window exists.
#pragma once

#include <string>

namespace vwm {

// What a run may hold open at once besides what it was started with: the
// display's connection and its wake-up, timer and buffer descriptors, a
// keymap passed by the compositor, fonts and the cursor theme being read,
// the accessibility bus, the trace, the recording, a screenshot being
// written. A run on Wayland with a trace, a recording and screenshots needs
// about 10; the rest is headroom.
inline constexpr long kOpenFilesNeeded = 32;

// True when kOpenFilesNeeded descriptors are free, after raising the soft
// limit (RLIMIT_NOFILE) toward the hard one where that makes the room.
// Otherwise false with one line in *error: what ran out, the limit, what
// to do.
bool ensure_open_file_room(std::string* error);

}  // namespace vwm
