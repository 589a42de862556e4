// A program a test starts: one it talks to (its standard output read line
// by line with a deadline, its standard error kept), or one it only watches
// end (its output thrown away, its standard error in a file). It is always
// ended when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vwm::testing {

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv[0] is a path; `env` is the whole environment. Its standard error
    // is the test's, or goes to `stderr_file` when one is named.
    bool start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               std::string* error, const std::string& stderr_file = "");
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
    void kill(int signal);
    bool running();
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::optional<int> status_;
};

// The test program's own environment, for a child that inherits it.
std::map<std::string, std::string> inherited_environment();

// Runs a command to its end (within `timeout`), giving its standard output.
std::optional<std::string> run_command(const std::vector<std::string>& argv,
                                       const std::map<std::string, std::string>& env,
                                       std::chrono::milliseconds timeout, int* status = nullptr);

}  // namespace vwm::testing
