/*
 * Remembers the manager's latest number and sets the server's counter to it only once a configure
 * and then a draw have followed the request.
 */
#include "drivers/x11/x11_sync_counter.h"

namespace vwm {
namespace {

xcb_sync_int64_t to_int64(std::uint64_t v) {
    // 4294967298 becomes high 1, low 2.
    return xcb_sync_int64_t{static_cast<std::int32_t>(v >> 32), static_cast<std::uint32_t>(v & 0xFFFFFFFFu)};
}

}  // namespace

X11SyncCounter::X11SyncCounter(xcb_connection_t* c) : c_(c), id_(xcb_generate_id(c)) {
    xcb_sync_create_counter(c_, id_, to_int64(0));
}

X11SyncCounter::~X11SyncCounter() {
    xcb_sync_destroy_counter(c_, id_);
}

void X11SyncCounter::requested(std::uint32_t low, std::uint32_t high) {
    value_ = (std::uint64_t{high} << 32) | low;
    // A newer request replaces an unanswered one and needs its own configure.
    configured_ = false;
}

void X11SyncCounter::configured() {
    if (value_)
        configured_ = true;
}

bool X11SyncCounter::drawn() {
    if (!value_ || !configured_)
        return false;
    xcb_sync_set_counter(c_, id_, to_int64(*value_));
    value_.reset();
    configured_ = false;
    return true;
}

}  // namespace vwm
