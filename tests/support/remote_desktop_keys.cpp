/*
 * Sends key presses and releases to GNOME's compositor by blocking D-Bus calls. The constructor
 * connects, asks for a session and starts it, and fills session_ only after all three worked;
 * otherwise why_ tells which step failed. keys() then calls that session's path over the same
 * connection.
 */
#include "support/remote_desktop_keys.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace vwm::testing {
namespace {

constexpr const char* kService = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kSessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";

}  // namespace

RemoteDesktopKeys::RemoteDesktopKeys(const std::string& address) {
    // The bus client flag has to be set before the start: it makes sd-bus say Hello to the bus
    // daemon, which accepts no other call first.
    if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address.c_str()) < 0 ||
        sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0) {
        why_ = "cannot connect to the session bus " + address;
        return;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const char* path = nullptr;
    if (sd_bus_call_method(bus_, kService, "/org/gnome/Mutter/RemoteDesktop",
                           "org.gnome.Mutter.RemoteDesktop", "CreateSession", &error, &reply, "") < 0 ||
        sd_bus_message_read(reply, "o", &path) < 0) {
        why_ = std::string("CreateSession: ") + (error.message ? error.message : "no answer");
    } else {
        // path points into reply, so it is copied before reply is released below.
        const std::string session = path;
        sd_bus_error start_error = SD_BUS_ERROR_NULL;
        if (sd_bus_call_method(bus_, kService, session.c_str(), kSessionInterface, "Start", &start_error,
                               nullptr, "") < 0) {
            why_ = std::string("Start: ") + (start_error.message ? start_error.message : "no answer");
        } else {
            session_ = session;
        }
        sd_bus_error_free(&start_error);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
}

RemoteDesktopKeys::~RemoteDesktopKeys() {
    if (bus_ != nullptr)
        sd_bus_flush_close_unref(bus_);
}

// Needs ok(). The first failed step ends the run with the earlier ones already done, so a key
// pressed by then stays down.
bool RemoteDesktopKeys::keys(const std::vector<std::pair<std::uint32_t, bool>>& steps) {
    for (const auto& [keysym, pressed] : steps) {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        const int r =
            sd_bus_call_method(bus_, kService, session_.c_str(), kSessionInterface, "NotifyKeyboardKeysym",
                               &error, nullptr, "ub", keysym, pressed ? 1 : 0);
        sd_bus_error_free(&error);
        if (r < 0)
            return false;
    }
    return true;
}

}  // namespace vwm::testing
