#include "accessibility/bus_wait_source.h"

#include <poll.h>
#include <time.h>

#include <cstdint>

namespace vwm::a11y {
namespace {

// Enough to empty a busy queue without starving the window manager.
constexpr int kMessagesPerDispatch = 256;
// Replies waiting for the bus to take them; past this no more calls are
// read (they wait in the bus) until it took some, so that a client that
// floods calls faster than the bus carries the answers cannot grow memory.
constexpr std::uint64_t kMaxQueuedWrites = 64;

bool writes_backed_up(sd_bus* bus) {
    std::uint64_t queued = 0;
    return sd_bus_get_n_queued_write(bus, &queued) >= 0 && queued > kMaxQueuedWrites;
}

std::uint64_t monotonic_usec() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

}  // namespace

void BusWaitSource::attach(sd_bus* bus) {
    close();
    bus_ = bus;
}

void BusWaitSource::close() {
    if (bus_)
        sd_bus_close_unref(bus_);
    bus_ = nullptr;
}

void BusWaitSource::prepare() {
    if (bus_ && before_wait_)
        before_wait_();
}

int BusWaitSource::fd() const {
    return bus_ ? sd_bus_get_fd(bus_) : -1;
}

short BusWaitSource::events() const {
    int e = bus_ ? sd_bus_get_events(bus_) : 0;
    if (e > 0 && writes_backed_up(bus_))
        e &= ~POLLIN;  // the bus first takes what waits to go
    return static_cast<short>(e > 0 ? e : 0);
}

int BusWaitSource::timeout_ms() const {
    std::uint64_t until = 0;
    if (!bus_ || sd_bus_get_timeout(bus_, &until) < 0 || until == UINT64_MAX)
        return -1;
    const std::uint64_t now = monotonic_usec();
    if (until <= now)
        return 0;
    // Rounded up, so that the wait never wakes a moment too early and spins.
    const std::uint64_t ms = (until - now + 999) / 1000;
    return ms > 60000 ? 60000 : static_cast<int>(ms);
}

bool BusWaitSource::dispatch() {
    if (!bus_)
        return false;
    int r = 0;
    // The first round always runs: it also sends what waits, and runs what is due.
    for (int i = 0; i < kMessagesPerDispatch && (i == 0 || !writes_backed_up(bus_)); ++i) {
        r = sd_bus_process(bus_, nullptr);
        if (r <= 0)
            break;
    }
    if (r < 0) {
        close();
        if (on_failure_)
            on_failure_(r);
    }
    return true;
}

}  // namespace vwm::a11y
