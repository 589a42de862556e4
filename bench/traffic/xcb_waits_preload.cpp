// Preloaded into a program (LD_PRELOAD), with the wait counter beside it:
// the program's waits for the X server, all connections, and those of them
// that had to sleep for it ("W B"), are written to the file named by
// VWM_XCB_WAITS_FILE after each one (VANTREL ends with _exit,
// so nothing is left for its end), read by bench/traffic/run.sh whenever it
// looks. A program that starts another (env) leaves the file to it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/xcb_wait_counter.h"

namespace {

int fd = -1;

void report(std::uint64_t total) {
    const std::string line = std::to_string(total) + " " + std::to_string(vwm::testing::xcb_blocks()) + "\n";
    if (::pwrite(fd, line.data(), line.size(), 0) < 0 ||
        ::ftruncate(fd, static_cast<off_t>(line.size())) < 0) {
        // Only a figure is lost.
    }
}

__attribute__((constructor)) void start_reporting() {
    const char* path = std::getenv("VWM_XCB_WAITS_FILE");
    if (path == nullptr)
        return;
    fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        vwm::testing::on_xcb_wait(report);
}

}  // namespace
