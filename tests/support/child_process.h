// A program a test starts: one it talks to (its standard output read line
// by line with a deadline), one it only watches end, or a tool it runs to
// its end for its output. It starts with every signal at its default and
// none blocked, whatever the test's own are, and is always ended when the
// object goes (with its process group, when it has one of its own).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vwm::testing {

// A limit on a program's open descriptors (RLIMIT_NOFILE), as `ulimit -n`
// sets one.
struct OpenFileLimit {
    unsigned long soft = 0;
    unsigned long hard = 0;
};

// How a program is started.
struct Launch {
    // args[0] is searched on PATH unless it holds a '/'.
    std::vector<std::string> args;
    // Its whole environment ("NAME=value" each); nullopt: this process's.
    std::optional<std::vector<std::string>> env;
    // Its standard output: read through read_line() and wait(), or into
    // `output_file` (empty: /dev/null).
    bool read_output = false;
    std::string output_file;
    // Its standard error: into `error_file`, or where its standard output
    // goes (`error_to_output`), or this process's own (`keep_error`);
    // otherwise /dev/null.
    std::string error_file;
    bool error_to_output = false;
    bool keep_error = false;
    // Where it starts; empty: where this process is.
    std::string dir;
    // Another user it runs as (through setpriv, with no supplementary
    // groups; only root may); empty: this process's user.
    std::string user;
    // A process group of its own, so that kill() and the end reach the
    // helpers it starts too.
    bool own_group = false;
    // Its limit on open descriptors (set through prlimit); none: this process's.
    std::optional<OpenFileLimit> open_files;
};

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False with *error (when given) saying why when it cannot start.
    bool start(const Launch& launch, std::string* error = nullptr);
    // `env` is the whole environment; its standard output is read, its
    // standard error is this process's.
    bool start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               std::string* error);
    // Starts args[0] (searched on PATH) with exactly `env` ("NAME=value"
    // each); its standard input and output are /dev/null, its standard error
    // goes to `stderr_file` (none: /dev/null). False when it cannot start.
    bool start_silent(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::string& stderr_file = "");
    // The next line of standard output, without its newline; nullopt at
    // the end of the output or when `timeout` passed first.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);
    // Everything it writes until it ends (bounded by `timeout`), then its exit status.
    std::optional<int> wait(std::chrono::milliseconds timeout, std::string* rest_of_output = nullptr);
    // Its exit status (128 + N after signal N), or nullopt while it is
    // still running after `seconds`.
    std::optional<int> wait_for_exit(int seconds);
    // The signal that ended it; 0 while it runs or when it exited by itself.
    int end_signal() const { return end_signal_; }
    // Sends `signal` (to its whole group when it has one of its own).
    void kill(int signal);
    bool running();
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool own_group_ = false;
    std::string buffer_;
    std::optional<int> status_;
    int end_signal_ = 0;
};

// Runs a program to its end (within `timeout`): its exit status, and its
// standard output in *output when asked; nullopt when it cannot start or
// does not end in time (it is killed then).
std::optional<int> run_to_end(Launch launch, std::chrono::milliseconds timeout,
                              std::string* output = nullptr);

// Runs a command to its end (within `timeout`), giving its standard output.
std::optional<std::string> run_command(const std::vector<std::string>& argv,
                                       const std::map<std::string, std::string>& env,
                                       std::chrono::milliseconds timeout, int* status = nullptr);

// This process's environment, "NAME=value" each.
std::vector<std::string> current_environment();

// This process's environment with each of `overrides` ("NAME=value") set
// over it in turn, replacing a variable of the same name.
std::vector<std::string> environment_with(const std::vector<std::string>& overrides);

// The words of `line`, split at white space: a tool's arguments written
// as one line. Nothing is quoted or expanded; no shell reads them.
std::vector<std::string> words(const std::string& line);

// True when `name` is an executable file in one of PATH's directories.
bool on_path(const std::string& name);

}  // namespace vwm::testing
