// libsystemd's D-Bus functions, opened with dlopen only when there is a
// session bus to speak to: a program started without one (a plain X
// display, the tests) never maps libsystemd and what it pulls in (about
// 1.2 MiB of resident pages). Only the functions the bridge calls are
// looked up; the types and vtable macros come from the header alone.
#pragma once

#include <systemd/sd-bus.h>

namespace vwm::a11y {

#define VWM_SD_BUS_FUNCTIONS(X)         \
    X(sd_bus_add_fallback_vtable)       \
    X(sd_bus_add_match_async)           \
    X(sd_bus_add_object_vtable)         \
    X(sd_bus_call_async)                \
    X(sd_bus_close_unref)               \
    X(sd_bus_emit_signal)               \
    X(sd_bus_error_is_set)              \
    X(sd_bus_error_set)                 \
    X(sd_bus_error_setf)                \
    X(sd_bus_get_events)                \
    X(sd_bus_get_fd)                    \
    X(sd_bus_get_timeout)               \
    X(sd_bus_get_unique_name)           \
    X(sd_bus_match_signal_async)        \
    X(sd_bus_message_append)            \
    X(sd_bus_message_close_container)   \
    X(sd_bus_message_enter_container)   \
    X(sd_bus_message_exit_container)    \
    X(sd_bus_message_get_error)         \
    X(sd_bus_message_get_member)        \
    X(sd_bus_message_get_path)          \
    X(sd_bus_message_is_method_error)   \
    X(sd_bus_message_new_method_call)   \
    X(sd_bus_message_new_method_return) \
    X(sd_bus_message_new_signal)        \
    X(sd_bus_message_open_container)    \
    X(sd_bus_message_read)              \
    X(sd_bus_message_set_auto_start)    \
    X(sd_bus_message_skip)              \
    X(sd_bus_message_unref)             \
    X(sd_bus_new)                       \
    X(sd_bus_open_user)                 \
    X(sd_bus_process)                   \
    X(sd_bus_reply_method_return)       \
    X(sd_bus_send)                      \
    X(sd_bus_set_address)               \
    X(sd_bus_set_bus_client)            \
    X(sd_bus_set_connected_signal)      \
    X(sd_bus_start)

struct SdBusLibrary {
#define VWM_SD_BUS_POINTER(name) decltype(&::name) name = nullptr;
    VWM_SD_BUS_FUNCTIONS(VWM_SD_BUS_POINTER)
#undef VWM_SD_BUS_POINTER
};

// Opens the library at the first call and keeps it; false when it is not
// installed or lacks one of the functions.
bool load_sd_bus_library();
// The functions; only after load_sd_bus_library() returned true.
const SdBusLibrary& sd();

}  // namespace vwm::a11y
