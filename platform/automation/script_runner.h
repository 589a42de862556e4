// Plays an input script one command per idle of the application.
#pragma once

#include <cstdint>
#include <string>

#include "automation/automation_host.h"
#include "automation/input_script.h"

namespace vwm {

class ScriptRunner {
  public:
    enum class Step {
        Ran,       // one command ran
        Finished,  // the script is used up; nothing ran
        Failed,    // a screenshot or dump could not be written: see error()
    };

    // Events get made-up time stamps: kEventStepMs apart within a command,
    // and a further kCommandGapMs between commands, longer than any
    // double-click interval, so two separate clicks never pair up.
    static constexpr std::uint32_t kStartMs = 1000;
    static constexpr std::uint32_t kEventStepMs = 10;
    static constexpr std::uint32_t kCommandGapMs = 1000;

    explicit ScriptRunner(InputScript script);

    // Runs the next command. After Finished or Failed it runs nothing more
    // and keeps answering the same.
    Step run_next(AutomationHost& host);

    bool done() const { return next_ >= script_.commands.size() || failed_; }
    // "FILE:LINE: screenshot x.png: reason" after Failed; the caller prints
    // it on standard error and ends the process (status 2).
    const std::string& error() const { return error_; }
    const std::string& file() const { return script_.file; }

  private:
    void inject(AutomationHost& host, InputEvent event);

    InputScript script_;
    std::size_t next_ = 0;
    std::uint32_t clock_ = kStartMs;
    bool failed_ = false;
    std::string error_;
};

}  // namespace vwm
