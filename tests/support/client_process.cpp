/*
 * Starts one program with its input and output on /dev/null, polls for its end, and kills it if it
 * is still there when the object goes. The three methods share pid_: above 0 it names a child not
 * yet reaped, and 0 means there is nothing to wait for or signal.
 */
#include "support/client_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vwm::testing {

bool ClientProcess::start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          const std::string& stderr_file) {
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, stderr_file.empty() ? "/dev/null" : stderr_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Marks a failed start, so the destructor does not signal anything.
    if (rc != 0)
        pid_ = 0;
    return rc == 0;
}

std::optional<int> ClientProcess::wait_for_exit(int seconds) {
    for (int i = 0; pid_ > 0 && i < seconds * 50; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // Cleared once reaped, so the destructor cannot hit a reused pid. The status is thus
            // given only once; a second call returns nullopt.
            pid_ = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        ::usleep(20000);
    }
    return std::nullopt;
}

ClientProcess::~ClientProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

}  // namespace vwm::testing
