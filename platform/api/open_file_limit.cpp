#include "api/open_file_limit.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>

namespace vwm {
namespace {

// Descriptor numbers below `limit` that no descriptor holds, counted up to
// `enough`.
long free_below(rlim_t limit, long enough) {
    long free = 0;
    for (rlim_t fd = 0; fd < limit && free < enough; ++fd) {
        if (::fcntl(static_cast<int>(fd), F_GETFD) < 0 && errno == EBADF)
            ++free;
    }
    return free;
}

}  // namespace

bool ensure_open_file_room(std::string* error) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    long free = free_below(limit.rlim_cur, kOpenFilesNeeded);
    if (free >= kOpenFilesNeeded)
        return true;
    // Every number from the soft limit up is free: raise it by what is missing.
    const rlim_t wanted = limit.rlim_cur + static_cast<rlim_t>(kOpenFilesNeeded - free);
    if (limit.rlim_max == RLIM_INFINITY || wanted <= limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = wanted;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            return true;
    }
    const long open = static_cast<long>(limit.rlim_cur) - free;
    std::string line = "too few file descriptors: the limit on open files (ulimit -n) is ";
    line += std::to_string(limit.rlim_cur) + " and " + std::to_string(std::max(open, 0L)) +
            " are open, which leaves " + std::to_string(free) + " of the " +
            std::to_string(kOpenFilesNeeded) + " a run needs; raise the limit";
    *error = line;
    return false;
}

}  // namespace vwm
