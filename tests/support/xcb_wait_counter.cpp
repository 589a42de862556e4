/*
 * Counts the blocking xcb calls of a process by defining four libxcb functions itself. Each one
 * looks up the next definition of its own name once, counts the call, then passes it on unchanged.
 * The counts, the total and the observer share one mutex.
 */
#include "support/xcb_wait_counter.h"

#include <dlfcn.h>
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
// Hold lock() for as long as the returned map is in use.
std::map<xcb_connection_t*, std::uint64_t>& waits() {
    static auto* w = new std::map<xcb_connection_t*, std::uint64_t>;
    return *w;
}
void (*observer)(std::uint64_t) = nullptr;
std::uint64_t total = 0;
// The observer runs with the mutex held, so it must not call xcb_waits(), on_xcb_wait() or any of
// the counted functions: the mutex is not recursive.
void count(xcb_connection_t* c) {
    std::lock_guard<std::mutex> guard(lock());
    ++waits()[c];
    ++total;
    if (observer != nullptr)
        observer(total);
}
// RTLD_NEXT searches past this object; an ordinary lookup could find the definitions below and
// recurse forever.
template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Replaces the earlier observer; null ends the reports.
void on_xcb_wait(void (*f)(std::uint64_t)) {
    std::lock_guard<std::mutex> guard(lock());
    observer = f;
}

std::uint64_t xcb_waits(xcb_connection_t* c) {
    std::lock_guard<std::mutex> guard(lock());
    if (c != nullptr) {
        // find() rather than [], so that asking about a connection that never waited adds no
        // entry.
        const auto it = waits().find(c);
        return it != waits().end() ? it->second : 0;
    }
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
    // Counted before the call, so a wait that blocks or fails is included.
    vwm::testing::count(c);
    return next(c, request, e);
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e) {
    using Fn = void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
    static const Fn next = vwm::testing::real<Fn>("xcb_wait_for_reply64");
    vwm::testing::count(c);
    return next(c, request, e);
}

xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    using Fn = xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t);
    static const Fn next = vwm::testing::real<Fn>("xcb_request_check");
    vwm::testing::count(c);
    return next(c, cookie);
}

xcb_generic_event_t* xcb_wait_for_event(xcb_connection_t* c) {
    using Fn = xcb_generic_event_t* (*)(xcb_connection_t*);
    static const Fn next = vwm::testing::real<Fn>("xcb_wait_for_event");
    vwm::testing::count(c);
    return next(c);
}

}  // extern "C"
