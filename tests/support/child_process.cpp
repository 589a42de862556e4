/*
 * Starts programs with posix_spawn and follows them to their end through a pipe and repeated looks
 * at their state. start() turns a Launch into an argument list and an ordered set of file actions
 * in SpawnSetup, then keeps the pid and the pipe's read end. read_line() and wait() share buffer_,
 * so a line already handed out does not come back. running() and the destructor reap the child;
 * once status_ is set the pid is no longer signalled. run_to_end() and run_command() use a local
 * ChildProcess, whose destructor kills what outlasts the timeout.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace vwm::testing {
namespace {

// The descriptors and attributes a launch asks for, freed with it.
class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
        // Every signal as a fresh process has it, even when the test runs
        // with some ignored (under nohup, in the background) or blocked.
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setsigmask(&attributes_, &none);
        // The two settings above take effect only with these flags, which are gathered here and
        // handed over in spawn().
        flags_ = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // File actions run in the child in the order they were added, so the order of calls matters.
    void open(int fd, const std::string& path, int flags) {
        posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(), flags, 0644);
    }
    void dup(int from, int to) { posix_spawn_file_actions_adddup2(&actions_, from, to); }
    void chdir(const std::string& dir) { posix_spawn_file_actions_addchdir_np(&actions_, dir.c_str()); }
    void own_group() {
        posix_spawnattr_setpgroup(&attributes_, 0);
        flags_ |= POSIX_SPAWN_SETPGROUP;
    }
    // 0 or the error number.
    int spawn(pid_t* pid, const std::vector<std::string>& args, const std::vector<std::string>& env) {
        // The pointers borrow the strings of `args` and `env`, which must stay unchanged until the
        // call returns. Both arrays end with a null pointer, and `args` must not be empty.
        std::vector<char*> argv, envp;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawnattr_setflags(&attributes_, flags_);
        // The error comes back as the return value, not in errno. The program is searched on this
        // process's PATH, not on one given in `env`.
        return ::posix_spawnp(pid, argv[0], &actions_, &attributes_, argv.data(), envp.data());
    }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
    short flags_ = 0;
};

}  // namespace

std::vector<std::string> current_environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    return env;
}

std::vector<std::string> environment_with(const std::vector<std::string>& overrides) {
    // An entry without '=' counts as a name as a whole, since find() then gives npos.
    const auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env = current_environment();
    for (const std::string& o : overrides) {
        const std::string name = name_of(o);
        // Earlier overrides are erased too, so the last of a name wins: "A=1" then "A=2" leaves
        // "A=2". "A=" sets an empty value and does not unset A.
        std::erase_if(env, [&](const std::string& e) { return name_of(e) == name; });
        env.push_back(o);
    }
    return env;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

bool on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry means the current directory; an unset PATH gives no directories at
        // all.
        if (::access(((dir.empty() ? "." : dir) + "/" + name).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

ChildProcess::~ChildProcess() {
    // With status_ set the child is already reaped and its pid may belong to another process. The
    // waitpid after the kill keeps a zombie from staying behind.
    if (pid_ > 0 && !status_) {
        kill(SIGKILL);
        int st = 0;
        ::waitpid(pid_, &st, 0);
    }
    if (out_ >= 0)
        ::close(out_);
}

bool ChildProcess::start(const Launch& launch, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (launch.args.empty())
        return fail("nothing to start");
    // The wrappers go in front, each ending its own options with "--" and then becoming the next
    // program, so the pid stays the same. With limits 1024 and 4096 and user "u", "prog" becomes:
    // prlimit --nofile=1024:4096 -- setpriv --reuid=u --regid=u --clear-groups -- prog. The limit
    // is set before the user changes, while the right to raise it is still there.
    std::vector<std::string> args;
    if (launch.open_files) {
        args = {"prlimit",
                "--nofile=" + std::to_string(launch.open_files->soft) + ":" +
                    std::to_string(launch.open_files->hard),
                "--"};
    }
    if (!launch.user.empty())
        args.insert(args.end(),
                    {"setpriv", "--reuid=" + launch.user, "--regid=" + launch.user, "--clear-groups", "--"});
    args.insert(args.end(), launch.args.begin(), launch.args.end());

    SpawnSetup setup;
    int fds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the started program; the copy dup() makes as
    // descriptor 1 stays open.
    if (launch.read_output && ::pipe2(fds, O_CLOEXEC) != 0)
        return fail(std::string("pipe: ") + std::strerror(errno));
    setup.open(0, "/dev/null", O_RDONLY);
    if (launch.read_output)
        setup.dup(fds[1], 1);
    else
        setup.open(1, launch.output_file.empty() ? "/dev/null" : launch.output_file,
                   O_WRONLY | O_CREAT | O_TRUNC);
    // Standard output is settled by now, which dup(1, 2) relies on. An error file wins over the
    // other two choices.
    if (!launch.error_file.empty())
        setup.open(2, launch.error_file, O_WRONLY | O_CREAT | O_TRUNC);
    else if (launch.error_to_output)
        setup.dup(1, 2);
    else if (!launch.keep_error)
        setup.open(2, "/dev/null", O_WRONLY);
    // Added after the opens, so relative output and error files are found from this process's
    // folder, not from `dir`.
    if (!launch.dir.empty())
        setup.chdir(launch.dir);
    if (launch.own_group)
        setup.own_group();

    const int rc = setup.spawn(&pid_, args, launch.env ? *launch.env : current_environment());
    // While this process held a write end, reading would never reach the end of the output.
    if (launch.read_output)
        ::close(fds[1]);
    if (rc != 0) {
        if (launch.read_output)
            ::close(fds[0]);
        // No child exists, so kill(), running() and the destructor must find no pid to act on.
        pid_ = -1;
        return fail("cannot start " + args[0] + ": " + std::strerror(rc));
    }
    out_ = launch.read_output ? fds[0] : -1;
    own_group_ = launch.own_group;
    return true;
}

bool ChildProcess::start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         std::string* error) {
    // `env` holds an empty list rather than nullopt, so an empty map gives an empty environment
    // instead of this process's.
    Launch launch{.args = argv, .env = std::vector<std::string>{}, .read_output = true, .keep_error = true};
    for (const auto& [k, v] : env)
        launch.env->push_back(k + "=" + v);
    return start(launch, error);
}

bool ChildProcess::start_silent(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                const std::string& stderr_file) {
    return start(Launch{.args = args, .env = env, .error_file = stderr_file});
}

std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Looked at before the deadline, so a line already buffered is returned even with a
        // timeout of zero.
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
        // A timeout or an interrupted poll goes round again, where the deadline decides.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        // End of output and a read error are treated alike. An unfinished last line stays in
        // buffer_, where wait() picks it up.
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
    // Looks without blocking. A child can be reaped only once, so its status is kept for later
    // calls.
    if (::waitpid(pid_, &st, WNOHANG) == pid_) {
        // Ended by SIGKILL (9) gives 137; end_signal_ tells that from a program that exits with
        // 137 itself.
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        end_signal_ = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout, std::string* rest_of_output) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Reads in slices of at most 100 ms, so that the end of a silent program is noticed well
        // before the deadline.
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
        if (out_ < 0)
            ::usleep(10000);  // nothing to read: look again for its end shortly
    }
    // One more look, as the child may have ended since the last one. If it has not, the result is
    // nullopt and it is left running.
    running();
    if (rest_of_output) {
        *rest_of_output += buffer_;
        buffer_.clear();
    }
    return status_;
}

std::optional<int> ChildProcess::wait_for_exit(int seconds) {
    for (int i = 0; running(); ++i) {
        // Fifty looks of 20 ms make a second; with `seconds` 0 a running program gets a single
        // look.
        if (i >= seconds * 50)
            return std::nullopt;
        ::usleep(20000);
    }
    return status_;
}

void ChildProcess::kill(int signal) {
    // A negative pid addresses the group, whose id is the child's pid because own_group() asks for
    // group 0.
    if (pid_ > 0 && !status_)
        ::kill(own_group_ ? -pid_ : pid_, signal);
}

std::optional<int> run_to_end(Launch launch, std::chrono::milliseconds timeout, std::string* output) {
    launch.read_output = output != nullptr;
    ChildProcess p;
    if (!p.start(launch))
        return std::nullopt;
    if (output)
        output->clear();
    // Whole seconds are rounded up: 1500 ms waits 2 seconds, 2000 ms also 2.
    return output ? p.wait(timeout, output)
                  : p.wait_for_exit(static_cast<int>((timeout.count() + 999) / 1000));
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
    // After a timeout the partial output is dropped and *status left alone; a failing exit status
    // still returns the output.
    if (!st)
        return std::nullopt;
    if (status)
        *status = *st;
    return out;
}

}  // namespace vwm::testing
