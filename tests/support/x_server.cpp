#include "support/x_server.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace vwm::testing {
namespace {

constexpr const char* kDummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// The tests' servers take display numbers from here up, far above those a
// machine's own sessions take (:0, :1, ...), so that a test never holds the
// number a login is about to ask for. Each test program starts at its own
// place in the range, and a number another server holds is passed over.
constexpr int kFirstDisplay = 400;
constexpr int kDisplays = 500;
constexpr int kTries = 40;

int first_display_to_try() {
    static int next = static_cast<int>(::getpid() % kDisplays) * 13;
    return kFirstDisplay + (next++ % kDisplays);
}

// Walks PATH in order and returns the first executable match, or an empty string. An empty entry
// means the current directory, so "/a::/b" tries /a, then ".", then /b. With PATH unset the loop
// never runs.
std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// The server itself, not the wrapper on PATH that may admit console users only.
constexpr const char* kXorgServer = "/usr/lib/xorg/Xorg";

std::string xorg_executable() {
    return ::access(kXorgServer, X_OK) == 0 ? kXorgServer : find_on_path("Xorg");
}

}  // namespace

// Makes the same checks as the two start functions, so the answers have to change together. The
// driver is a module that Xorg loads, hence readable rather than executable.
bool XServer::available(XServerKind kind) {
    if (kind == XServerKind::XorgDummy)
        return !xorg_executable().empty() && ::access(kDummyDriver, R_OK) == 0;
    return !find_on_path("Xvfb").empty();
}

std::string XServer::missing(XServerKind kind) {
    return kind == XServerKind::XorgDummy ? "Xorg with the dummy video driver is not installed"
                                          : "Xvfb is not installed";
}

bool XServer::start(const XServerSetup& setup, std::string* error) {
    return setup.kind == XServerKind::XorgDummy ? start_xorg_dummy(setup, error) : start_xvfb(setup, error);
}

bool XServer::start_xvfb(const XServerSetup& setup, std::string* error) {
    const std::string exe = find_on_path("Xvfb");
    if (exe.empty()) {
        *error = "Xvfb is not on PATH";
        return false;
    }
    // Xvfb takes the screen as WIDTHxHEIGHTxDEPTH; the default setup gives "1280x1024x24".
    const std::string screen =
        std::to_string(setup.width) + "x" + std::to_string(setup.height) + "x" + std::to_string(setup.depth);
    std::vector<std::string> args = {"-screen", "0", screen};
    if (!setup.shared_memory)
        args.insert(args.end(), {"-extension", "MIT-SHM"});
    return spawn(exe, args, error);
}

// Only width and height are taken from the setup here; the depth is fixed at 24 in the
// configuration.
bool XServer::start_xorg_dummy(const XServerSetup& setup, std::string* error) {
    const std::string exe = xorg_executable();
    if (exe.empty() || ::access(kDummyDriver, R_OK) != 0) {
        *error = "Xorg or its dummy video driver is not installed";
        return false;
    }
    // An array rather than a pointer to a literal, because mkdtemp writes the unique name over the
    // X's.
    char dir[] = "/tmp/vwm-xorg-XXXXXX";
    if (::mkdtemp(dir) == nullptr) {
        *error = std::string("mkdtemp: ") + std::strerror(errno);
        return false;
    }
    // Recorded before anything else can fail, so that stop() removes the directory after any later
    // error too.
    config_dir_ = dir;
    const std::string config = config_dir_ + "/dummy.conf";
    std::ofstream out(config);
    // No input devices and no console of its own: it shares the machine with whatever runs there.
    out << "Section \"ServerFlags\"\n  Option \"AutoAddDevices\" \"false\"\n"
        << "  Option \"AutoEnableDevices\" \"false\"\n  Option \"DontVTSwitch\" \"true\"\nEndSection\n";
    // The mode sets what the output shows at first, while Virtual reserves the larger area the
    // screen may grow into.
    out << "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n  VideoRam 65536\nEndSection\n"
        << "Section \"Monitor\"\n  Identifier \"monitor\"\n  HorizSync 5.0-1000.0\n  VertRefresh 5.0-200.0\n"
        << "EndSection\n"
        << "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n  Monitor \"monitor\"\n"
        << "  DefaultDepth 24\n  SubSection \"Display\"\n    Depth 24\n    Modes \"" << setup.width << "x"
        << setup.height << "\"\n    Virtual 4096 2048\n  EndSubSection\nEndSection\n";
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows
    // in the check below.
    out.close();
    if (!out) {
        *error = "cannot write " + config;
        return false;
    }
    ::mkdir((config_dir_ + "/conf.d").c_str(), 0700);
    // The configuration directory is an empty one of our own. The log goes beside it, so both
    // vanish with config_dir_.
    return spawn(exe,
                 {"-config", config, "-configdir", config_dir_ + "/conf.d", "-logfile",
                  config_dir_ + "/xorg.log", "-novtswitch", "-sharevts"},
                 error);
}

bool XServer::spawn(const std::string& exe, std::vector<std::string> extra, std::string* error) {
    int display = first_display_to_try();
    for (int attempt = 0; attempt < kTries;
         ++attempt, display = kFirstDisplay + (display - kFirstDisplay + 1) % kDisplays) {
        // -displayfd: the server writes its number to us once it is ready; a
        // server whose number is taken ends at once instead.
        std::vector<std::string> args = {
            exe, ":" + std::to_string(display), "-displayfd", "1", "-nolisten", "tcp", "-noreset"};
        args.insert(args.end(), extra.begin(), extra.end());
        process_ = std::make_unique<ChildProcess>();
        Launch launch;  // its chatter goes nowhere
        launch.args = args;
        launch.read_output = true;
        if (!process_->start(launch, error)) {
            process_.reset();
            return false;
        }
        // Bounded wait so a server that never comes up fails the test instead of hanging it.
        const auto number = process_->read_line(std::chrono::seconds(10));
        if (number && !number->empty()) {
            display_ = ":" + *number;
            return true;
        }
        const bool ended = process_->wait_for_exit(2).has_value();
        process_.reset();
        if (!ended)
            break;  // up but silent: no other number will do better
    }
    *error = exe + " did not report a display number (tried " + std::to_string(kTries) +
             " from :" + std::to_string(kFirstDisplay) + " up)";
    stop();
    return false;
}

// May be called repeatedly or without a start, since each part is skipped once gone. The process
// ends first because Xorg keeps its log in the directory removed after it.
void XServer::stop() {
    if (process_) {
        process_->kill(SIGTERM);
        process_->wait_for_exit(10);
        process_.reset();  // killed outright if it did not end
    }
    if (!config_dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(config_dir_, ignored);
        config_dir_.clear();
    }
}

XServer::~XServer() {
    stop();
}

}  // namespace vwm::testing
