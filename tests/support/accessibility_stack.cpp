/*
 * Builds a private D-Bus desktop from child processes: a session bus configured in a new folder
 * under /tmp, then the accessibility launcher connected to it. start() stores the display, the
 * folder and the address the bus prints, and environment() turns these into the variables that
 * every later child gets. The session address must therefore be known before the launcher or a
 * dbus-send request runs. Requests go through dbus-send, whose exit status and reply tell whether
 * they worked. The destructor takes things down in reverse, launcher before session bus, and
 * removes the folder last.
 */
#include "support/accessibility_stack.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vwm::testing {
namespace {

constexpr const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kDbusSend = "/usr/bin/dbus-send";

// The parent process id of `pid`, from /proc; -1 if it is gone.
pid_t parent_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    // "pid (comm) state ppid ...": comm may hold spaces, so read after the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    char state = 0;
    int ppid = -1;
    // For "812 (a b) S 640 ..." the scan starts after the last ')' and reads the state S and then
    // the parent 640.
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2)
        return -1;
    return ppid;
}

// Empty when the process has gone. The kernel cuts this name to 15 characters, which "dbus-daemon"
// fits within.
std::string command_of(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

bool AccessibilityStack::available() {
    return ::access(kLauncher, X_OK) == 0 && ::access(kDbusDaemon, X_OK) == 0 &&
           ::access(kDbusSend, X_OK) == 0;
}

AccessibilityStack::~AccessibilityStack() {
    // Asked to end, the launcher ends the accessibility bus it started (and
    // the registry goes with its bus); then the session bus.
    for (auto* p : {&launcher_, &session_}) {
        if (*p) {
            (*p)->kill(SIGTERM);
            // No status after five seconds means that SIGTERM was not enough.
            if (!(*p)->wait(std::chrono::seconds(5)))
                (*p)->kill(SIGKILL);
            // Destroying the ChildProcess waits for a killed child, so neither process is left
            // when the folder is removed below.
            p->reset();
        }
    }
    if (!folder_.empty()) {
        // With an error code, remove_all reports a failed removal without throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

std::map<std::string, std::string> AccessibilityStack::environment() const {
    // Starts empty instead of copying the test's own environment, so that nothing of the real
    // desktop, such as its session bus address, reaches the children.
    std::map<std::string, std::string> env;
    if (const char* path = std::getenv("PATH"))
        env["PATH"] = path;
    if (!display_.empty())  // none on a Wayland desktop
        env["DISPLAY"] = display_;
    env["HOME"] = folder_;
    env["XDG_RUNTIME_DIR"] = folder_;
    // Settings live in each process's memory, so the user's stored ones are neither read nor
    // changed.
    env["GSETTINGS_BACKEND"] = "memory";
    env["DBUS_SESSION_BUS_ADDRESS"] = session_address_;
    return env;
}

bool AccessibilityStack::start(const std::string& display, std::string* error, bool launcher) {
    display_ = display;
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/vwm-a11y-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        *error = "cannot make a scratch folder";
        return false;
    }
    folder_ = tmpl;
    const std::string config = folder_ + "/session.conf";
    // The unnamed stream is closed at the end of this statement, which puts the whole
    // configuration on disk before the daemon reads it.
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type>\n"
           "<listen>unix:path="
        << folder_
        << "/session_bus</listen><auth>EXTERNAL</auth>\n"
           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    session_ = std::make_unique<ChildProcess>();
    // --nofork keeps the daemon as our direct child, so the pid we hold is the one to signal.
    // --print-address=1 sends its address to the standard output read below.
    if (!session_->start({kDbusDaemon, "--config-file=" + config, "--nofork", "--print-address=1"},
                         environment(), error))
        return false;
    const auto address = session_->read_line(std::chrono::seconds(10));
    if (!address || address->empty()) {
        *error = "the session bus did not start";
        return false;
    }
    session_address_ = *address;
    return !launcher || start_launcher(error);
}

bool AccessibilityStack::start_launcher(std::string* error) {
    launcher_ = std::make_unique<ChildProcess>();
    if (!launcher_->start({kLauncher, "--launch-immediately"}, environment(), error))
        return false;
    // Up once it answers for the accessibility bus's address.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The deadline is checked between attempts only: one begun just before it may still take its
    // own five seconds.
    while (std::chrono::steady_clock::now() < deadline) {
        int status = -1;
        const auto out = run_command({kDbusSend, "--session", "--print-reply", "--reply-timeout=2000",
                                      "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                                     environment(), std::chrono::seconds(5), &status);
        if (out && status == 0 && out->find("unix:") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    *error = "the accessibility bus launcher did not come up";
    return false;
}

bool AccessibilityStack::set_enabled(bool on, std::string* error) {
    int status = -1;
    const auto out =
        run_command({kDbusSend, "--session", "--print-reply", "--reply-timeout=5000", "--dest=org.a11y.Bus",
                     "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                     "string:IsEnabled", std::string("variant:boolean:") + (on ? "true" : "false")},
                    environment(), std::chrono::seconds(10), &status);
    if (!out || status != 0) {
        *error = "cannot switch accessibility " + std::string(on ? "on" : "off");
        return false;
    }
    return true;
}

bool AccessibilityStack::kill_accessibility_bus(std::string* error) {
    if (!launcher_) {
        *error = "no launcher";
        return false;
    }
    DIR* proc = ::opendir("/proc");
    bool killed = false;
    // A failed opendir ends the loop at once and is reported as a missing bus. atoi gives 0 for
    // names such as "self", which the pid > 0 test skips.
    while (dirent* e = proc ? ::readdir(proc) : nullptr) {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        // The session bus is a dbus-daemon too, but its parent is this test; the parent check
        // keeps it from being killed here.
        if (pid > 0 && parent_of(pid) == launcher_->pid() && command_of(pid) == "dbus-daemon") {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    if (proc)
        ::closedir(proc);
    if (!killed)
        *error = "the launcher has no accessibility bus";
    return killed;
}

void AccessibilityStack::kill_session_bus() {
    // The object is kept after the signal, so the destructor still reaps the process.
    if (session_)
        session_->kill(SIGKILL);
}

}  // namespace vwm::testing
