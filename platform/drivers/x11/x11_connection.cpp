#include "drivers/x11/x11_connection.h"

#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/sync.h>
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/report.h"

namespace vwm {
namespace {

const char* error_name(std::uint8_t code) {
    // Indexed by the core protocol's error codes, 1 to 17, hence the empty entry at 0. Codes above
    // these are handed out by the server to its extensions, so they have no fixed name.
    static const char* const names[] = {
        "",          "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
        "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
        "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation",
    };
    return code < sizeof names / sizeof names[0] && code != 0 ? names[code] : "extension error";
}

// Why xcb_connect could not open `display`. xcb says no more than that it
// failed, so what can be seen from here is said: the descriptors ran out, no
// server has the local display's socket, or one has it but did not let us in
// (xcb has then written the server's own reason on standard error).
std::string why_not_opened(const char* display, int code, int error_number) {
    if (code != XCB_CONN_ERROR)
        return connection_error_text(code);
    if (error_number == EMFILE || error_number == ENFILE)
        return std::strerror(error_number);
    char* host = nullptr;
    int number = 0;
    if (xcb_parse_display(display, &host, &number, nullptr) == 0)
        return connection_error_text(XCB_CONN_CLOSED_PARSE_ERR);
    const std::string server = host;
    std::free(host);
    if (!server.empty() && server != "unix")
        return "the X server on " + server + " cannot be reached or did not accept the connection";
    const std::string name = ':' + std::to_string(number);
    const std::string socket = "/tmp/.X11-unix/X" + name.substr(1);
    if (::access(socket.c_str(), F_OK) != 0)
        return "no X server is running at " + name + ", there is no socket " + socket;
    return "the X server of " + socket + " does not answer or did not accept the connection";
}

}  // namespace

std::string connection_error_text(int code) {
    switch (code) {
        case XCB_CONN_ERROR:
            return "the connection to the X server broke";
        case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
            return "the X server lacks an extension";
        case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
            return "out of memory";
        case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
            return "a request was too long for the X server";
        case XCB_CONN_CLOSED_PARSE_ERR:
            return "the display name cannot be parsed";
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            return "the display has no such screen";
        default:
            return "X connection error " + std::to_string(code);
    }
}

std::unique_ptr<X11Connection> X11Connection::open(const char* display, std::string* error) {
    if (display == nullptr)
        display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        // With no display set at all the X display is the default one tried,
        // so this line is what a person outside any desktop session reads.
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        *error = wayland != nullptr && *wayland != '\0'
                     ? "DISPLAY is not set"
                     : "neither DISPLAY nor WAYLAND_DISPLAY is set: set DISPLAY to your X display, e.g. :0, "
                       "or WAYLAND_DISPLAY to your Wayland compositor's socket, e.g. wayland-0";
        return nullptr;
    }
    std::unique_ptr<X11Connection> conn(new X11Connection());
    int screen_number = 0;
    errno = 0;
    conn->c_ = xcb_connect(display, &screen_number);
    if (const int code = xcb_connection_has_error(conn->c_)) {
        *error = "cannot open DISPLAY=" + std::string(display) + ": " + why_not_opened(display, code, errno);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn->c_));
    for (int i = 0; it.rem > 0 && i < screen_number; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0) {
        *error = "DISPLAY=" + std::string(display) + " has no screen " + std::to_string(screen_number);
        return nullptr;
    }
    conn->screen_ = it.data;
    // The extensions the driver asks about go out with the atoms, so that
    // they all cost one round trip.
    for (xcb_extension_t* ext : {&xcb_shm_id, &xcb_sync_id, &xcb_randr_id, &xcb_xkb_id})
        xcb_prefetch_extension_data(conn->c_, ext);

    // One round trip for every atom: the requests go out together.
    struct Pending {
        xcb_atom_t* slot;
        xcb_intern_atom_cookie_t cookie;
    };
    std::vector<Pending> pending;
#define VWM_X11_INTERN(name)        \
    pending.push_back(              \
        Pending{&conn->atoms_.name, \
                xcb_intern_atom(conn->c_, 0, static_cast<std::uint16_t>(std::strlen(#name)), #name)});
    VWM_X11_ATOMS(VWM_X11_INTERN)
#undef VWM_X11_INTERN
    for (const Pending& p : pending) {
        xcb_generic_error_t* err = nullptr;
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(conn->c_, p.cookie, &err);
        if (reply != nullptr)
            *p.slot = reply->atom;
        std::free(reply);
        std::free(err);
    }
    if (const int code = xcb_connection_has_error(conn->c_)) {
        *error = "DISPLAY=" + std::string(display) + ": " + connection_error_text(code);
        return nullptr;
    }
    return conn;
}

X11Connection::~X11Connection() {
    if (c_ != nullptr)
        xcb_disconnect(c_);
}

void X11Connection::report_error(const xcb_generic_error_t& error) {
    const std::uint32_t kind = (std::uint32_t{error.error_code} << 8) | error.major_code;
    if (!reported_.insert(kind).second)
        return;
    std::string line = "X error ";
    line += std::to_string(error.error_code) + " (" + error_name(error.error_code) + ") on request " +
            std::to_string(error.major_code) + "." + std::to_string(error.minor_code) +
            "; further errors of this kind are not shown";
    report(line);
}

bool X11Connection::check(xcb_void_cookie_t cookie, bool report) {
    xcb_generic_error_t* err = xcb_request_check(c_, cookie);
    if (err == nullptr)
        return true;
    if (report)
        report_error(*err);
    // xcb leaves the error to the caller to free, reported or not; report_error just reads it.
    std::free(err);
    return false;
}

}  // namespace vwm
