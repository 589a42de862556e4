#include "base/report.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace vwm {

void report(std::string_view what) noexcept {
    static constexpr char kNewline = '\n';
    iovec parts[] = {
        {const_cast<char*>(kReportPrefix.data()), kReportPrefix.size()},
        {const_cast<char*>(what.data()), what.size()},
        {const_cast<char*>(&kNewline), 1},
    };
    iovec* next = parts;
    int left = 3;
    const int saved_errno = errno;  // a caller (or an interrupted one) may still read it
    while (left > 0) {
        const ssize_t written = ::writev(STDERR_FILENO, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;  // nowhere left to say it
        // A pipe may take part of the line: go on after what it took.
        auto done = static_cast<std::size_t>(written);
        while (left > 0 && done >= next->iov_len) {
            done -= next->iov_len;
            ++next;
            --left;
        }
        if (left > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    errno = saved_errno;
}

}  // namespace vwm
