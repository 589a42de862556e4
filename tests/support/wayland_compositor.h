// A real Wayland compositor of the tests' own, headless and software only,
// on a socket in a private runtime directory (so any number run side by
// side), torn down when the object goes away:
//  - sway (wlroots' headless backend, pixman renderer), which refuses to
//    run as root: under root it runs as the unprivileged user `vantrel-test`
//    (made here when missing), owning its runtime directory, which root can
//    still reach; its IPC socket is there too, for swaymsg;
//  - weston (its headless backend, pixman renderer, desktop shell, debug
//    interface on for weston-debug);
//  - GNOME's compositor (mutter --headless with a virtual monitor) and KDE's
//    (kwin_wayland --virtual, through a plain copy of the binary, whose file
//    capability a container refuses), each with a private session bus for
//    its D-Bus interfaces (display configuration, remote desktop keys,
//    scripting).
// It counts as started once a client can connect and sees an output.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/accessibility_stack.h"
#include "support/child_process.h"

namespace vwm::testing {

class WaylandCompositor {
  public:
    enum class Kind { Sway, Weston, Mutter, KWin };
    struct Options {
        Kind kind = Kind::Sway;
        int width = 1280;  // the output's mode, in pixels (KWin's: its layout size)
        int height = 1024;
        int scale = 1;                         // the output's integer scale
        double fractional_scale = 0;           // sway's and KWin's scale, when not whole
        std::vector<std::string> sway_lines;   // more lines for sway's config (e.g. for_window rules)
        std::vector<std::string> weston_args;  // more arguments for weston, after the harness's own
    };

    static const char* name(Kind kind) {
        switch (kind) {
            case Kind::Sway:
                return "sway";
            case Kind::Weston:
                return "weston";
            case Kind::Mutter:
                return "mutter";
            case Kind::KWin:
                return "kwin";
        }
        return "?";
    }
    // True when the compositor (and for sway swaymsg, for mutter and KWin
    // dbus-daemon) is on PATH.
    static bool available(Kind kind);
    // The user sway runs as under root; made (a system user without a home
    // or a login) when missing. False with *error when it cannot be.
    static bool ensure_test_user(std::string* error);

    WaylandCompositor() = default;
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    // Starts it and waits (generously: sanitizer builds on a busy machine)
    // until a client sees its output; false with *error saying why, with the
    // end of the compositor's log.
    bool start(const Options& options, std::string* error);
    // Ends it as a compositor that exits would (SIGTERM) and waits for it.
    void stop();
    // Ends it at once (SIGKILL), as a compositor that crashes.
    void kill();
    bool running() { return process_ && process_->running(); }

    const Options& options() const { return options_; }
    const std::string& runtime_dir() const { return runtime_dir_; }
    const std::string& socket() const { return socket_; }            // WAYLAND_DISPLAY's value
    const std::string& sway_socket() const { return sway_socket_; }  // SWAYSOCK's value
    // What a client needs: XDG_RUNTIME_DIR, WAYLAND_DISPLAY (and SWAYSOCK, or
    // the private session bus).
    std::vector<std::string> client_env() const;
    // The environment of this process with no display of its own (DISPLAY,
    // WAYLAND_DISPLAY, SWAYSOCK, XDG_RUNTIME_DIR gone), then client_env(),
    // then `extra`.
    std::vector<std::string> environment_for_client(const std::vector<std::string>& extra = {}) const;
    // Runs a tool as its client (environment_for_client()), in `dir` (empty:
    // here), to its end: its exit status (-1 when it cannot start or does
    // not end within 30 s), its standard output in *out.
    int run_tool(const std::vector<std::string>& args, std::string* out = nullptr,
                 const std::string& dir = "") const;
    // The compositor's standard error so far, for failure messages.
    std::string log() const;

    // The address of mutter's and KWin's private session bus; empty for the others.
    std::string session_bus() const { return bus_ ? bus_->session_address() : std::string(); }
    // A D-Bus method call on the compositor's session bus (gdbus call), to
    // its end: its exit status, the reply in *out.
    int call(const std::string& dest, const std::string& path, const std::string& method,
             const std::vector<std::string>& args, std::string* out = nullptr) const;

  private:
    bool launch(std::string* error);
    bool wait_until_ready(std::string* error);

    Options options_;
    std::unique_ptr<ChildProcess> process_;
    std::string runtime_dir_;
    std::string socket_;
    std::string sway_socket_;
    std::unique_ptr<AccessibilityStack> bus_;  // mutter's and KWin's session bus
};

}  // namespace vwm::testing
