// What lives for the whole process behind the twenty operations: the
// settings, the failure plan, the trace, and — while the anchor block is
// open — the window manager with its driver and input script.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "api/accessibility_start.h"
#include "api/idle_watch.h"
#include "automation/failure_plan.h"
#include "automation/input_recorder.h"
#include "automation/script_runner.h"
#include "automation/settings.h"
#include "core/window_manager.h"

namespace vwm {

class Session {
  public:
    // The exit status when the display goes away under a running program.
    static constexpr int kDisplayLostStatus = 4;

    // The process's session; settings are read on first use. A bad setting
    // is reported on standard error and ends the process with status 2.
    static Session& get();

    const Settings& settings() const { return settings_; }
    bool should_fail(std::string_view operation) {
        if (idle_watch_.operation())
            end_without_idle();
        return failures_.should_fail(operation);
    }
    // WinGetMsg fetched a message: a scripted run without idle for too
    // long ends with status 3, as when its script is used up.
    void note_message() {
        if (idle_watch_.message())
            end_without_idle();
    }

    // Opens the window manager; false (after one line on standard error
    // where the user must act) when it cannot start.
    bool open();
    // Destroys the remaining windows, then the window manager.
    void close();
    void destroy_windows();
    // A window procedure is running: nothing may be closed under it.
    bool busy() const { return wm_ && wm_->in_procedure(); }
    WindowManager* wm() { return wm_.get(); }

    HAB hab() const { return hab_; }
    HMQ hmq() const { return hmq_; }
    HAB new_hab() { return hab_ = next_hab_++; }
    HMQ new_hmq() { return hmq_ = next_hmq_++; }
    void clear_hmq() { hmq_ = 0; }
    void clear_hab() { hab_ = 0; }

    // Ends the process at once, leaving the trace complete; with status 2
    // instead when the trace could not be written in full.
    [[noreturn]] void exit_now(int status);

  private:
    Session();
    bool run_idle_step();
    [[noreturn]] void end_without_idle();

    Settings settings_;
    FailurePlan failures_;
    IdleWatch idle_watch_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<WindowManager> wm_;
    std::unique_ptr<a11y::AccessibilityBridge>
        accessibility_;  // null unless a session bus is there to follow
    bool accessibility_started_ = false;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<AutomationHost> host_;
    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HAB next_hab_ = 0x0A000001;
    HMQ next_hmq_ = 0x0B000001;
};

}  // namespace vwm
