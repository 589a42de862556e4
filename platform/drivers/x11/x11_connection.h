// The connection to the X server: the screen, the atoms the driver uses,
// and X protocol errors, which are reported once per kind and never end
// the process.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace vwm {

#define VWM_X11_ATOMS(X)              \
    X(WM_PROTOCOLS)                   \
    X(WM_DELETE_WINDOW)               \
    X(WM_STATE)                       \
    X(WM_CHANGE_STATE)                \
    X(WM_TAKE_FOCUS)                  \
    X(WM_CLIENT_MACHINE)              \
    X(WM_CLIENT_LEADER)               \
    X(UTF8_STRING)                    \
    X(_NET_WM_NAME)                   \
    X(_NET_WM_ICON_NAME)              \
    X(_NET_WM_ICON)                   \
    X(_NET_WM_PID)                    \
    X(_NET_WM_PING)                   \
    X(_NET_WM_STATE)                  \
    X(_NET_WM_STATE_MODAL)            \
    X(_NET_WM_STATE_SKIP_TASKBAR)     \
    X(_NET_WM_STATE_MAXIMIZED_VERT)   \
    X(_NET_WM_STATE_MAXIMIZED_HORZ)   \
    X(_NET_WM_STATE_HIDDEN)           \
    X(_NET_WM_USER_TIME)              \
    X(_NET_WM_USER_TIME_WINDOW)       \
    X(_NET_STARTUP_ID)                \
    X(_NET_STARTUP_INFO_BEGIN)        \
    X(_NET_STARTUP_INFO)              \
    X(_NET_WM_WINDOW_TYPE)            \
    X(_NET_WM_WINDOW_TYPE_NORMAL)     \
    X(_NET_WM_WINDOW_TYPE_DIALOG)     \
    X(_NET_WM_WINDOW_TYPE_POPUP_MENU) \
    X(_NET_ACTIVE_WINDOW)             \
    X(_NET_WORKAREA)                  \
    X(_NET_CURRENT_DESKTOP)           \
    X(_NET_SUPPORTING_WM_CHECK)       \
    X(_MOTIF_WM_HINTS)                \
    X(_NET_WM_SYNC_REQUEST)           \
    X(_NET_WM_SYNC_REQUEST_COUNTER)

struct X11Atoms {
#define VWM_X11_ATOM_FIELD(name) xcb_atom_t name = XCB_ATOM_NONE;
    VWM_X11_ATOMS(VWM_X11_ATOM_FIELD)
#undef VWM_X11_ATOM_FIELD
};

class X11Connection {
  public:
    // Connects to `display` (nullptr: $DISPLAY) and interns the atoms. On
    // failure returns nullptr with the reason in *error.
    static std::unique_ptr<X11Connection> open(const char* display, std::string* error);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return c_; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_window_t root() const { return screen_->root; }
    const X11Atoms& atoms() const { return atoms_; }
    int fd() const { return xcb_get_file_descriptor(c_); }
    bool broken() const { return xcb_connection_has_error(c_) != 0; }

    // Writes one line to stderr the first time an error of this kind
    // (error code and request) is seen.
    void report_error(const xcb_generic_error_t& error);
    // Waits for a request sent with its _checked variant; true when it
    // worked. A failure is reported unless `report` is false (an attempt
    // whose failure is expected and handled).
    bool check(xcb_void_cookie_t cookie, bool report = true);
    // The kinds of errors seen so far, for tests.
    std::size_t error_kinds() const { return reported_.size(); }

  private:
    X11Connection() = default;

    xcb_connection_t* c_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    X11Atoms atoms_;
    std::set<std::uint32_t> reported_;
};

// Why a connection broke, in words (xcb_connection_has_error's code).
std::string connection_error_text(int code);

}  // namespace vwm
