/*
 * Puts its own definitions of four libxcb wait functions and of poll() in front of the real ones,
 * and counts how often and on which connection they are called. Each wrapper looks up the next
 * definition once and runs it through one shared template. That template marks the thread as
 * waiting, so the poll() wrapper can tell a sleep inside a wait from an unrelated one. The figures
 * are shared by all threads under one mutex, while the marks belong to each thread.
 */
#include "support/xcb_wait_counter.h"

#include <dlfcn.h>
#include <poll.h>
#include <xcb/xcbext.h>

#include <map>
#include <mutex>

namespace vwm::testing {
namespace {

// Never destroyed: a program's last waits and its last report come while
// statics are being torn down.
std::mutex& lock() {
    static auto* m = new std::mutex;
    return *m;
}
std::map<xcb_connection_t*, std::uint64_t>& waits() {
    static auto* w = new std::map<xcb_connection_t*, std::uint64_t>;
    return *w;
}
void (*observer)(std::uint64_t) = nullptr;
std::uint64_t total = 0;
std::uint64_t blocks = 0;
thread_local bool in_wait = false;
thread_local bool slept = false;
void count(xcb_connection_t* c) {
    std::lock_guard<std::mutex> guard(lock());
    ++waits()[c];
    ++total;
}
// Around one wait: whether libxcb slept in it, and the report after it.
template <typename F>
auto waiting(xcb_connection_t* c, F&& call) {
    // Counted before the call, so a wait still in progress is already in the figures.
    count(c);
    // A wait entered inside another on the same thread adds to the counts, but only the outermost
    // one clears the mark, adds to the blocks and reports.
    const bool outer = !in_wait;
    in_wait = true;
    if (outer)
        slept = false;
    auto result = call();
    if (outer) {
        in_wait = false;
        void (*tell)(std::uint64_t) = nullptr;
        std::uint64_t now = 0;
        {
            std::lock_guard<std::mutex> guard(lock());
            // One wait adds at most one block: three sleeping polls in it still add 1.
            if (slept)
                ++blocks;
            tell = observer;
            now = total;
        }
        if (tell != nullptr)
            tell(now);  // outside the lock: it may ask for the figures
    }
    return result;
}
template <typename F>
F real(const char* name) {
    // RTLD_NEXT skips this definition; calling the function by its plain name would come straight
    // back here.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void on_xcb_wait(void (*f)(std::uint64_t)) {
    std::lock_guard<std::mutex> guard(lock());
    observer = f;
}

std::uint64_t xcb_blocks() {
    std::lock_guard<std::mutex> guard(lock());
    return blocks;
}

std::uint64_t xcb_waits(xcb_connection_t* c) {
    std::lock_guard<std::mutex> guard(lock());
    if (c != nullptr) {
        // Looked up with find, as indexing would add an entry for a connection that never waited.
        const auto it = waits().find(c);
        return it != waits().end() ? it->second : 0;
    }
    // Hides the running total of the same name; both agree, since each wait raises the two under
    // one lock.
    std::uint64_t total = 0;
    for (const auto& [conn, n] : waits())
        total += n;
    return total;
}

}  // namespace vwm::testing

extern "C" {

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e) {
    using Fn = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
    static const Fn next = vwm::testing::real<Fn>("xcb_wait_for_reply");
    return vwm::testing::waiting(c, [&] { return next(c, request, e); });
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e) {
    using Fn = void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
    static const Fn next = vwm::testing::real<Fn>("xcb_wait_for_reply64");
    return vwm::testing::waiting(c, [&] { return next(c, request, e); });
}

xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    using Fn = xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t);
    static const Fn next = vwm::testing::real<Fn>("xcb_request_check");
    return vwm::testing::waiting(c, [&] { return next(c, cookie); });
}

xcb_generic_event_t* xcb_wait_for_event(xcb_connection_t* c) {
    using Fn = xcb_generic_event_t* (*)(xcb_connection_t*);
    static const Fn next = vwm::testing::real<Fn>("xcb_wait_for_event");
    return vwm::testing::waiting(c, [&] { return next(c); });
}

// libxcb sleeps for the server in poll(); a zero timeout is no sleep.
int poll(struct pollfd* fds, nfds_t n, int timeout) {
    using Fn = int (*)(struct pollfd*, nfds_t, int);
    static const Fn next = vwm::testing::real<Fn>("poll");
    if (vwm::testing::in_wait && timeout != 0)
        vwm::testing::slept = true;
    return next(fds, n, timeout);
}

}  // extern "C"
