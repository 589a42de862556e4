/*
 * Runs an Xvfb process and learns its display number through a pipe. start() spawns the server
 * with the pipe's write end, then reads digits up to a newline. pid_ is above zero only while
 * there is a child to end, and stop(), also called by the destructor, relies on that.
 */
#include "support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

extern char** environ;

namespace vwm::testing {
namespace {

// First executable match along PATH, or empty; an empty entry counts as the current directory.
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

}  // namespace

bool XvfbServer::available() {
    return !find_on_path("Xvfb").empty();
}

bool XvfbServer::start(int width, int height, std::string* error, const std::vector<std::string>& extra_args,
                       int depth) {
    const std::string exe = find_on_path("Xvfb");
    if (exe.empty()) {
        *error = "Xvfb is not on PATH";
        return false;
    }
    // The server inherits the write end under the same number, so only the read end is
    // close-on-exec. Our own copy of the write end is closed after the spawn; otherwise a server
    // that died early would never show as end of file.
    int fds[2];
    if (::pipe(fds) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // -displayfd: the server picks a free display number and writes it to us.
    const std::string fd = std::to_string(fds[1]);
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::vector<std::string> args = {exe,    "-displayfd", fd,    "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    // These point into the strings of args, which must stay unchanged until posix_spawn returns.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // its chatter
    // The error number is the return value here, not errno.
    const int rc = ::posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        // A failed spawn may leave pid_ unspecified, and stop() would signal whatever it held.
        pid_ = -1;
        *error = std::string("cannot start Xvfb: ") + std::strerror(rc);
        return false;
    }
    std::string number;
    // The ten seconds apply to each byte, not the whole number. Reading "99" and a newline gives
    // display ":99".
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // Bounded wait so a server that never comes up fails the test instead of hanging it.
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty()) {
        *error = "Xvfb did not report a display number";
        // pid_ stays set, so stop() or the destructor still ends this server.
        return false;
    }
    display_ = ":" + number;
    return true;
}

void XvfbServer::stop() {
    // kill() with 0 or -1 would reach whole groups of processes. Waiting afterwards reaps the
    // child.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

XvfbServer::~XvfbServer() {
    stop();
}

}  // namespace vwm::testing
