// The program ignores SIGPIPE from its process entry (run_program), so that
// a connection that breaks under a write is an error it reports. A test that
// opens a display driver in its own process stands where the program does.
#include <signal.h>

namespace {

[[maybe_unused]] const bool kSigpipeIgnored = ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;

}  // namespace
