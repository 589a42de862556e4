// Opening a file that VANTREL writes for the whole run (the trace, the
// recording). A path from outside may name a named pipe or a device as well
// as a file: the open must not wait for a reader that may never come.
#pragma once

#include <string>

namespace vwm {

// Opens `path` for writing: created (0666 less the umask) or truncated,
// close-on-exec, blocking writes. A named pipe that no program reads is
// refused at once rather than waited on; /dev/null, a terminal, a pipe
// with its reader (/dev/stderr, a process substitution) open as a file
// does. The descriptor, or -1 with the reason in words in *why (the
// system's, or that no program reads the pipe).
int open_output_file(const std::string& path, std::string* why);

}  // namespace vwm
