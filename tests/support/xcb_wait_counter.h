// How often a connection of this process waited for the X server: a reply
// waited for (xcb_wait_for_reply, xcb_wait_for_reply64), a request checked
// (xcb_request_check) or an event waited for (xcb_wait_for_event). Linked
// into a program, its definitions stand in front of libxcb's, which do the
// work; every reply function of libxcb and its extensions goes through
// them. A wait for a reply that had already come (one asked for ahead)
// counts too; the "blocks" are the waits in which libxcb had to sleep in
// poll() for the server's answer (it was not there yet).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace vwm::testing {

// The waits on `c` so far; on every connection when `c` is null.
std::uint64_t xcb_waits(xcb_connection_t* c = nullptr);
// The waits, on every connection, that had to sleep for the server.
std::uint64_t xcb_blocks();
// Called with the total after every wait (for a program that reports its
// figures as it goes: one that ends with _exit runs no destructors).
void on_xcb_wait(void (*observer)(std::uint64_t total));

}  // namespace vwm::testing
