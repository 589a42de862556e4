// A helper process a test starts and talks to: its standard output read
// line by line with a deadline, its standard error kept, and it is always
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

    // argv[0] is a path; `env` is the whole environment.
    bool start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               std::string* error);
    // The next line of standard output, without its newline; nullopt at
    // the end of the output or when `timeout` passed first.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);
    // Everything it writes until it ends (bounded by `timeout`), then its exit status.
    std::optional<int> wait(std::chrono::milliseconds timeout, std::string* rest_of_output = nullptr);
    void kill(int signal);
    bool running();
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::optional<int> status_;
};

// Runs a command to its end (within `timeout`), giving its standard output.
std::optional<std::string> run_command(const std::vector<std::string>& argv,
                                       const std::map<std::string, std::string>& env,
                                       std::chrono::milliseconds timeout, int* status = nullptr);

}  // namespace vwm::testing
