// Orca, the screen reader itself, on a test's desktop: started with the
// desktop's environment (a private home, so Orca's settings are its
// defaults) and its debug log (`orca --debug-file`), which records each
// SPEECH OUTPUT and KEYBOARD_EVENT. What it said and heard is read back from
// that log.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace vwm::test {

class OrcaSession {
  public:
    // Orca (Debian's `orca`) is installed.
    static bool available();

    // Starts Orca and waits until it says it is on; false with *error when
    // it does not within 30 s (Orca refuses to run beside another Orca of
    // the same user: the tests that start it never run at once).
    bool start(const std::map<std::string, std::string>& env, const std::string& folder, std::string* error);

    // Every utterance so far, in order.
    std::vector<std::string> speech() const;
    // How many keyboard events of `type` ("PRESSED", "RELEASED") for the key
    // named `key` ("KP_Enter") Orca has logged.
    int keyboard_events(const std::string& type, const std::string& key) const;
    // Waits until `utterances` have all been spoken, in that order (others
    // between them), after the first `from` utterances; false after `timeout`.
    bool wait_for(std::size_t from, const std::vector<std::string>& utterances,
                  std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
    // The log, for a failure's message.
    std::string log_tail(std::size_t bytes = 4000) const;
    std::string speech_text() const;

  private:
    std::string read_log() const;

    std::string log_;
    testing::ChildProcess process_;
};

}  // namespace vwm::test
