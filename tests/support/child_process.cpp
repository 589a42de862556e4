#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vwm::testing {
namespace {

// Starts `args` with exactly `env` and `actions` done on its descriptors;
// 0 or the error number.
int spawn(pid_t* pid, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const posix_spawn_file_actions_t* actions, bool search_path) {
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    return search_path ? ::posix_spawnp(pid, argv[0], actions, nullptr, argv.data(), envp.data())
                       : ::posix_spawn(pid, argv[0], actions, nullptr, argv.data(), envp.data());
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int st = 0;
        ::waitpid(pid_, &st, 0);
    }
    if (out_ >= 0)
        ::close(out_);
}

bool ChildProcess::start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         std::string* error, const std::string& stderr_file) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> envs;
    for (const auto& [k, v] : env)
        envs.push_back(k + "=" + v);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (!stderr_file.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    const int rc = spawn(&pid_, argv, envs, &actions, /*search_path=*/false);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        pid_ = -1;
        *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    out_ = fds[0];
    return true;
}

bool ChildProcess::start_silent(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                const std::string& stderr_file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, stderr_file.empty() ? "/dev/null" : stderr_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = spawn(&pid_, args, env, &actions, /*search_path=*/true);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        pid_ = -1;
    return rc == 0;
}

std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (out_ < 0 || left.count() <= 0)
            return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            ::close(out_);
            out_ = -1;
            continue;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

bool ChildProcess::running() {
    if (pid_ <= 0 || status_)
        return false;
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) == pid_) {
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout, std::string* rest_of_output) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (auto line = read_line(std::min(left, std::chrono::milliseconds(100)))) {
            if (rest_of_output)
                *rest_of_output += *line + "\n";
            continue;
        }
        if (!running() && out_ < 0)
            break;
        if (!running() && status_) {
            // The output may outlive the process (its children hold it): stop reading.
            break;
        }
    }
    running();
    if (rest_of_output)
        *rest_of_output += buffer_;
    return status_;
}

std::optional<int> ChildProcess::wait_for_exit(int seconds) {
    for (int i = 0; running(); ++i) {
        if (i >= seconds * 50)
            return std::nullopt;
        ::usleep(20000);
    }
    return status_;
}

void ChildProcess::kill(int signal) {
    if (pid_ > 0 && !status_)
        ::kill(pid_, signal);
}

std::map<std::string, std::string> inherited_environment() {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (const auto eq = entry.find('='); eq != std::string::npos)
            env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return env;
}

std::optional<std::string> run_command(const std::vector<std::string>& argv,
                                       const std::map<std::string, std::string>& env,
                                       std::chrono::milliseconds timeout, int* status) {
    ChildProcess p;
    std::string error;
    if (!p.start(argv, env, &error))
        return std::nullopt;
    std::string out;
    const std::optional<int> st = p.wait(timeout, &out);
    if (!st)
        return std::nullopt;
    if (status)
        *status = *st;
    return out;
}

}  // namespace vwm::testing
