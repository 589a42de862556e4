// A program the tests start and watch end, killed if it is still running
// when the object goes away.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vwm::testing {

class ClientProcess {
  public:
    ClientProcess() = default;
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Starts args[0] (searched on PATH) with exactly `env`; its standard
    // error goes to `stderr_file` (none: /dev/null). False when it cannot start.
    bool start(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& stderr_file = "");
    // Its exit status (128 + N after signal N), or nullopt while it is
    // still running after `seconds`.
    std::optional<int> wait_for_exit(int seconds);
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = 0;
};

}  // namespace vwm::testing
