/*
 * Runs a headless Wayland compositor of one of four kinds in a temporary runtime directory and
 * gives tests an environment to reach it. start() makes the directory, launch() writes the
 * configuration and starts the process, and wait_until_ready() polls until a real client sees an
 * output. The socket names settled on the way feed client_env(), on which run_tool() and call()
 * rest, so these need a successful start. stop() ends the processes but leaves the directory, and
 * with it the log, to the destructor.
 */
#include "support/wayland_compositor.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vwm::testing {
namespace {

constexpr const char* kTestUser = "vantrel-test";
constexpr const char* kKWin = "/usr/bin/kwin_wayland";
// Generous: a sanitizer build, on two cores, with the rest of the suite beside it.
constexpr int kStartSeconds = 30;

// Lives on the stack of client_sees_output() and is filled by on_global() while the roundtrip
// there runs.
struct Globals {
    bool output = false;
    bool shell = false;
};

void on_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, "wl_output") == 0)
        g->output = true;
    if (std::strcmp(interface, "xdg_wm_base") == 0)
        g->shell = true;
}
// Does nothing, but has to exist: libwayland aborts when an event arrives for a listener entry
// that is null.
void on_global_remove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

// True once a client on `path` sees an output and the shell.
bool client_sees_output(const std::string& path) {
    // An absolute path is used as it stands, so the test's own XDG_RUNTIME_DIR plays no part.
    // Failing here is normal while the compositor is still coming up.
    wl_display* display = wl_display_connect(path.c_str());
    if (display == nullptr)
        return false;
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    // One roundtrip is enough: the compositor announces its globals on the registry request,
    // before it answers the sync that follows.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && globals.output && globals.shell;
}

// Steps back over one newline more than `lines`, since the first one found is the one ending the
// text. With lines = 1, "a\nb\nc\n" goes to position 5, then 3, and "c\n" is returned.
std::string tail_of(const std::string& text, std::size_t lines) {
    std::size_t pos = text.size();
    for (std::size_t n = 0; n <= lines && pos > 0; ++n)
        pos = text.rfind('\n', pos - 1);
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

// The names include their "=" and must match at position 0, so DISPLAY= does not catch
// WAYLAND_DISPLAY=. Entries found here are kept out of a client's environment, or it could reach
// the desktop the tests were started from.
bool is_display_variable(const std::string& entry) {
    for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "WAYLAND_SOCKET=", "SWAYSOCK=", "I3SOCK=",
                             "XDG_RUNTIME_DIR=", "DBUS_SESSION_BUS_ADDRESS="}) {
        if (entry.rfind(name, 0) == 0)
            return true;
    }
    return false;
}

}  // namespace

// Asks for the helper tools as well as the compositor: Mutter and KWin are spoken to through gdbus
// on a session bus that an AccessibilityStack provides.
bool WaylandCompositor::available(Kind kind) {
    switch (kind) {
        case Kind::Sway:
            return on_path("sway") && on_path("swaymsg");
        case Kind::Weston:
            return on_path("weston");
        case Kind::Mutter:
            return on_path("mutter") && on_path("gdbus") && AccessibilityStack::available();
        case Kind::KWin:
            return on_path("kwin_wayland") && on_path("gdbus") && AccessibilityStack::available();
    }
    return false;
}

bool WaylandCompositor::ensure_test_user(std::string* error) {
    if (::getpwnam(kTestUser) != nullptr)
        return true;
    if (::geteuid() != 0) {
        *error = std::string("there is no user ") + kTestUser + " and only root can make one";
        return false;
    }
    // Tests run side by side: one of them makes the user, the others wait.
    const int lock = ::open("/tmp/.vantrel-test-user.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    // If the lock file cannot be opened the work goes on without it; the lookup at the end decides
    // the result either way.
    if (lock >= 0)
        ::flock(lock, LOCK_EX);
    // Looked up again because another test process may have made the user while this one waited
    // for the lock.
    if (::getpwnam(kTestUser) == nullptr)
        run_to_end({.args = {"useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent",
                             "--shell", "/usr/sbin/nologin", kTestUser},
                    .keep_error = true},
                   std::chrono::seconds(kStartSeconds));
    // Closing the descriptor releases the lock. It was opened close-on-exec, so useradd does not
    // keep it.
    if (lock >= 0)
        ::close(lock);
    if (::getpwnam(kTestUser) == nullptr) {
        *error = std::string("cannot make the user ") + kTestUser + " (useradd failed)";
        return false;
    }
    return true;
}

// `error` must not be null. After a failed launch or wait, the message also carries the end of the
// compositor's log, and whatever was started is stopped again.
bool WaylandCompositor::start(const Options& options, std::string* error) {
    options_ = options;
    if (!available(options.kind)) {
        *error = std::string(name(options.kind)) + " is not on PATH";
        return false;
    }
    // mkdtemp replaces the X's in place, so this has to be a writable array. The directory it
    // makes is open to its owner only.
    char dir[] = "/tmp/vantrel-wl.XXXXXX";
    if (::mkdtemp(dir) == nullptr) {
        *error = std::string("mkdtemp: ") + std::strerror(errno);
        return false;
    }
    runtime_dir_ = dir;
    if (!launch(error) || !wait_until_ready(error)) {
        const std::string why = *error;
        *error = why + "\n" + name(options.kind) + "'s log ends:\n" + tail_of(log(), 15);
        stop();
        return false;
    }
    return true;
}

bool WaylandCompositor::launch(std::string* error) {
    const bool sway = options_.kind == Kind::Sway;
    std::string as_user;
    if (sway && ::geteuid() == 0) {
        if (!ensure_test_user(error))
            return false;
        const passwd* user = ::getpwnam(kTestUser);
        as_user = kTestUser;
        // The directory belongs to root so far, and the test user could neither make its sockets
        // there nor read the configuration.
        if (::chown(runtime_dir_.c_str(), user->pw_uid, user->pw_gid) != 0) {
            *error = std::string("chown of the runtime directory: ") + std::strerror(errno);
            return false;
        }
    }
    const std::string size = std::to_string(options_.width) + "x" + std::to_string(options_.height);
    std::vector<std::string> args;
    // This list starts from nothing instead of current_environment(). With HOME in the runtime
    // directory, the compositor finds no personal settings, and files it leaves there go when the
    // directory does.
    std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + runtime_dir_,
                                    "XDG_RUNTIME_DIR=" + runtime_dir_};
    if (options_.kind == Kind::Mutter || options_.kind == Kind::KWin) {
        // Their D-Bus interfaces on a session bus of their own.
        bus_ = std::make_unique<AccessibilityStack>();
        if (!bus_->start("", error, /*launcher=*/false))
            return false;
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_->session_address());
        // Settings stay in the process's memory, so the user's stored ones are neither read nor
        // changed.
        env.push_back("GSETTINGS_BACKEND=memory");
        // Mutter, KWin and Weston are told this name on their command line. Sway picks its own,
        // which wait_until_ready() finds in the directory.
        socket_ = "wayland-1";
    }
    if (options_.kind == Kind::Mutter) {
        args = {"mutter",
                "--headless",
                "--wayland",
                "--no-x11",
                "--virtual-monitor",
                size,
                "--wayland-display=" + socket_};
    } else if (options_.kind == Kind::KWin) {
        // Its own platform plugin is taken only by a binary of its name.
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(runtime_dir_ + "/bin", ec);
        const std::string copy = runtime_dir_ + "/bin/kwin_wayland";
        if (!fs::copy_file(kKWin, copy, fs::copy_options::overwrite_existing, ec)) {
            *error = "cannot copy kwin_wayland: " + ec.message();
            return false;
        }
        args = {copy,
                "--virtual",
                "--width",
                std::to_string(options_.width),
                "--height",
                std::to_string(options_.height),
                "--socket",
                socket_,
                "--no-lockscreen"};
        // A fractional scale wins over the whole one; 1.5 is passed as "1.500000". With neither
        // set, the option is left out.
        if (options_.fractional_scale > 0 || options_.scale != 1) {
            args.push_back("--scale");
            args.push_back(std::to_string(options_.fractional_scale > 0 ? options_.fractional_scale
                                                                        : double(options_.scale)));
        }
        env.insert(env.end(), {"QT_QPA_PLATFORM=offscreen", "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1"});
    } else if (sway) {
        const std::string config = runtime_dir_ + "/sway.config";
        // The stream closes at the end of this branch, before the process starts, so sway reads a
        // complete file. A 1280x720 output at scale 2 gives "output HEADLESS-1 resolution 1280x720
        // scale 2".
        std::ofstream out(config);
        out << "xwayland disable\n"
            << "output HEADLESS-1 resolution " << size << " scale "
            << (options_.fractional_scale > 0 ? std::to_string(options_.fractional_scale)
                                              : std::to_string(options_.scale))
            << "\n";
        // The caller's lines come last, so they can change what was set above.
        for (const auto& line : options_.sway_lines)
            out << line << "\n";
        if (!out) {
            *error = "cannot write " + config;
            return false;
        }
        args = {"sway", "-c", config};
        // These let wlroots run without a screen, a GPU or input devices: pixman draws in
        // software, and the single headless output gets the name HEADLESS-1 that the configuration
        // uses.
        env.insert(env.end(), {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                               "WLR_HEADLESS_OUTPUTS=1"});
    } else {
        const std::string config = runtime_dir_ + "/weston.ini";
        std::ofstream out(config);
        // No panel, no screen lock, nothing that starts by itself beside the shell.
        out << "[core]\nidle-time=0\nrequire-input=false\n"
            << "[shell]\npanel-position=none\nlocking=false\nbackground-color=0xff000000\n"
            << "[input-method]\npath=/bin/true\n";
        if (!out) {
            *error = "cannot write " + config;
            return false;
        }
        socket_ = "wayland-1";
        // With width 2560 and scale 2 this passes --width=1280, and the mode is 2560 wide again.
        // The max() keeps a scale of 0 from dividing by zero.
        args = {"weston", "--backend=headless-backend.so", "--socket=" + socket_,
                // Its headless output's size is given in layout pixels, the mode is that times the scale.
                "--width=" + std::to_string(options_.width / std::max(1, options_.scale)),
                "--height=" + std::to_string(options_.height / std::max(1, options_.scale)),
                "--scale=" + std::to_string(options_.scale), "--use-pixman", "--idle-time=0",
                "--config=" + config,
                // Its debug interface: the scene graph for the tests.
                "--debug"};
        args.insert(args.end(), options_.weston_args.begin(), options_.weston_args.end());
    }
    process_ = std::make_unique<ChildProcess>();
    // A process group of its own, so that its helpers go with it.
    return process_->start({.args = args,
                            .env = env,
                            .output_file = runtime_dir_ + "/compositor.log",
                            .error_to_output = true,
                            .dir = runtime_dir_,
                            .user = as_user,
                            .own_group = true},
                           error);
}

// Makes 600 rounds with a pause of 50 ms each, so the limit is at least 30 s; the work within a
// round comes on top.
bool WaylandCompositor::wait_until_ready(std::string* error) {
    namespace fs = std::filesystem;
    for (int i = 0; i < kStartSeconds * 20; ++i) {
        // Checked first in each round, so that a compositor that exits early is reported at once
        // with its status instead of after the full wait.
        if (!process_->running()) {
            // A status above 128 is read as 128 plus a signal number: 139 is reported as "signal
            // 11".
            const int status = process_->wait_for_exit(0).value_or(-1);
            *error = std::string(name(options_.kind)) + " ended while starting (" +
                     (status > 128 ? "signal " + std::to_string(status - 128)
                                   : "status " + std::to_string(status)) +
                     ")";
            return false;
        }
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(runtime_dir_, ec)) {
            const std::string file = entry.path().filename().string();
            // The type test matters, as a lock file such as wayland-1.lock begins the same way.
            if (file.rfind("wayland-", 0) == 0 && entry.is_socket(ec))
                socket_ = file;
            if (file.rfind("sway-ipc.", 0) == 0 && entry.is_socket(ec))
                sway_socket_ = entry.path().string();
        }
        // Sway also needs its IPC socket, because swaymsg finds it through SWAYSOCK. The file test
        // is for the kinds whose socket_ was set before the process made the socket.
        const bool sockets = !socket_.empty() && (options_.kind != Kind::Sway || !sway_socket_.empty()) &&
                             fs::exists(runtime_dir_ + "/" + socket_, ec);
        // A socket can be there before the output is, so a client has to connect and look.
        if (sockets && client_sees_output(runtime_dir_ + "/" + socket_))
            return true;
        ::usleep(50000);
    }
    *error = std::string(name(options_.kind)) + " did not show an output to a client within " +
             std::to_string(kStartSeconds) + " s";
    return false;
}

// Asks politely first and kills after 5 s. The bus goes after the compositor, which may still use
// it while it shuts down. A second call finds both pointers empty and does nothing.
void WaylandCompositor::stop() {
    if (process_) {
        process_->kill(SIGTERM);
        if (!process_->wait_for_exit(5))
            process_->kill(SIGKILL);
    }
    process_.reset();
    bus_.reset();
}

// Gives the compositor no chance to clean up, so clients see their connection break. The bus and
// the runtime directory remain until stop() and the destructor.
void WaylandCompositor::kill() {
    if (process_)
        process_->kill(SIGKILL);
    process_.reset();
}

// Returns gdbus's exit status, with its printed reply in `out`. Only Mutter and KWin have a
// session bus here, whose address run_tool() passes on through client_env().
int WaylandCompositor::call(const std::string& dest, const std::string& path, const std::string& method,
                            const std::vector<std::string>& args, std::string* out) const {
    std::vector<std::string> command = {"gdbus",         "call", "--session", "--dest", dest,
                                        "--object-path", path,   "--method",  method};
    command.insert(command.end(), args.begin(), args.end());
    return run_tool(command, out);
}

WaylandCompositor::~WaylandCompositor() {
    // Has to come before the removal, or a live compositor could still write into the directory.
    stop();
    // Empty when start() never made a directory. The error code overload keeps the destructor from
    // throwing.
    if (!runtime_dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(runtime_dir_, ec);
    }
}

std::vector<std::string> WaylandCompositor::client_env() const {
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime_dir_, "WAYLAND_DISPLAY=" + socket_};
    if (!sway_socket_.empty())
        env.push_back("SWAYSOCK=" + sway_socket_);
    if (bus_)
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_->session_address());
    return env;
}

// Builds three layers: the test's own environment without its display variables, then
// client_env(), then `extra`. A name in `extra` drops that name from the other two, so no variable
// is there twice on its account.
std::vector<std::string> WaylandCompositor::environment_for_client(
    const std::vector<std::string>& extra) const {
    std::vector<std::string> env;
    const auto overridden = [&](const std::string& entry) {
        // The key keeps its "=": for "PATH=/bin" it is "PATH=", which does not match an extra
        // "PATHS=x".
        const std::string key = entry.substr(0, entry.find('=') + 1);
        for (const auto& e : extra) {
            if (e.rfind(key, 0) == 0)
                return true;
        }
        return false;
    };
    for (const auto& entry : current_environment()) {
        if (!is_display_variable(entry) && !overridden(entry))
            env.push_back(entry);
    }
    for (const auto& e : client_env()) {
        if (!overridden(e))
            env.push_back(e);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Gives the tool's exit status, or -1 when run_to_end() has none to give, so comparing with 0
// covers both kinds of failure.
int WaylandCompositor::run_tool(const std::vector<std::string>& args, std::string* out,
                                const std::string& dir) const {
    // Generous: a sanitizer build on a busy machine.
    return run_to_end({.args = args, .env = environment_for_client(), .dir = dir}, std::chrono::seconds(30),
                      out)
        .value_or(-1);
}

// Holds standard output and standard error together, and can be read while the compositor runs or
// after stop(). A file that cannot be opened gives an empty string.
std::string WaylandCompositor::log() const {
    std::ifstream in(runtime_dir_ + "/compositor.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vwm::testing
