/*
 * Runs an X server and the program under test as child processes and drives the program's window
 * through shell commands. The constructor picks a display and starts the server, start_vantrel
 * launches the binary there and stores its window id, and click, key and capture address that id,
 * so they need a successful start_vantrel first. A process id of 0 means there is no child to
 * signal or collect, which the destructor relies on.
 */
#include "x_session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace vwm::test {
namespace {

bool on_path(const char* tool) {
    const std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// Returns the child's process id, or 0 if it could not be started. The child gets this process's
// environment followed by extra_env.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e)
        env_strings.emplace_back(*e);
    for (const auto& e : extra_env)
        env_strings.push_back(e);
    // Pointers are taken only once env_strings is complete, since a growing vector moves its
    // strings and would leave earlier pointers dangling.
    std::vector<char*> envp;
    for (auto& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : 0;
}

void sleep_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

bool XSession::tools_available() {
    return on_path("Xvfb") && on_path("xdotool") && on_path("import");
}

// A lock file marks a display as taken. The server counts as up once its socket appears, which is
// awaited for at most 200 * 50 ms, or 10 seconds.
XSession::XSession() {
    // A display number nobody uses.
    for (int n = 71; n < 120 && !xvfb_; ++n) {
        if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        display_ = n;
        xvfb_ =
            spawn({"Xvfb", ":" + std::to_string(n), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
    }
    const auto socket = "/tmp/.X11-unix/X" + std::to_string(display_);
    for (int i = 0; i < 200 && xvfb_ && !std::filesystem::exists(socket); ++i)
        sleep_ms(50);
    // The server never came up: end and collect it, and clear the id so that started() reports
    // false.
    if (xvfb_ && !std::filesystem::exists(socket)) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
        xvfb_ = 0;
    }
}

// The program goes first, while its display still exists; each waitpid collects the child so that
// no zombie stays behind.
XSession::~XSession() {
    if (vantrel_) {
        kill(vantrel_, SIGKILL);
        waitpid(vantrel_, nullptr, 0);
    }
    if (xvfb_) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
    }
}

// Returns the command's exit status, or -1 if the pipe could not be opened or the shell did not
// exit normally. Output is read to its end before pclose, so the command cannot block on a full
// pipe.
int XSession::run(const std::string& command, std::string* output) const {
    const std::string full = "DISPLAY=:" + std::to_string(display_) + " " + command;
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe)
        return -1;
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe))
        out += buf;
    const int status = pclose(pipe);
    if (output)
        *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool XSession::start_vantrel(const std::filesystem::path& dir) {
    if (!xvfb_)
        return false;
    vantrel_ = spawn({VANTREL_BINARY},
                     {"DISPLAY=:" + std::to_string(display_), "VWM_DRIVER=sdl", "VWM_SCALE=1",
                      "VWM_SCREEN=" + std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight),
                      "VWM_TRACE=" + (dir / "trace.txt").string()});
    if (!vantrel_)
        return false;
    std::string out;
    // With --sync xdotool waits for a visible window; timeout bounds that wait to 20 seconds and
    // then gives a non-zero status.
    if (run("timeout 20 xdotool search --sync --onlyvisible --name VANTREL", &out) != 0)
        return false;
    // The search may print several ids, one to a line; the first is used.
    window_ = out.substr(0, out.find('\n'));
    // Without a window manager nobody gives the window the keyboard: do it here.
    return !window_.empty() && run("xdotool windowfocus --sync " + window_) == 0;
}

bool XSession::click(int x, int y) {
    // X counts rows from the top, so y = 0 becomes host row 767 and y = 767 becomes row 0.
    const int host_y = kScreenHeight - 1 - y;
    return run("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " +
               std::to_string(host_y) + " click 1") == 0;
}

bool XSession::key(const std::string& keysym) {
    return run("xdotool windowfocus --sync " + window_ + " key --clearmodifiers " + keysym) == 0;
}

bool XSession::capture(const std::filesystem::path& png) {
    return run("import -window " + window_ + " png24:" + png.string()) == 0;
}

std::optional<int> XSession::wait_for_exit(int seconds) {
    // Twenty polls of 50 ms make a second, so 30 seconds are 600 polls.
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        if (waitpid(vantrel_, &status, WNOHANG) == vantrel_) {
            // The child is collected and its id may be reused, so the destructor must not signal
            // it.
            vantrel_ = 0;
            // Death by a signal is reported as a shell does it: SIGKILL (9) gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        sleep_ms(50);
    }
    return std::nullopt;
}

}  // namespace vwm::test
