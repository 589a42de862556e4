// Runs build/vantrel with settings and an input script in a scratch
// directory, and collects what it left: exit status, standard error, the
// trace, dumps and screenshots.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace vwm::test {

struct VantrelRun {
    int exit_status = -1;      // for a process killed by signal N: 128 + N, as a shell shows it
    int killed_by_signal = 0;  // N then; 0 when the process ended by itself
    std::string standard_error;
    std::string standard_output;
    std::filesystem::path dir;  // where the script's files were written
    std::string trace() const;  // the VWM_TRACE file, if one was asked for
    nlohmann::json dump(const std::string& name) const;
    std::vector<std::string> trace_lines() const;
};

struct VantrelOptions {
    std::vector<std::string> script;         // lines of the input script; none: no VWM_SCRIPT
    std::map<std::string, std::string> env;  // more VWM_* settings
    bool trace = true;
    bool headless = true;
    std::vector<std::string> fifos;  // named pipes made in the scratch directory before the start
    std::string binary;              // another build of vantrel (a doctored copy); empty: build/vantrel
    std::vector<std::string> args;   // the command line after the program's name
    std::optional<testing::OpenFileLimit> open_files;  // as `ulimit -n` sets it; none: the test's own
};

VantrelRun run_vantrel(const VantrelOptions& options);

// The same in two halves, for a test that acts on the process while it runs
// (signals it, asks whether it still runs).
struct RunningVantrel {
    std::unique_ptr<testing::ChildProcess> process;  // none when it could not start
    std::string start_error;                         // why then
    VantrelRun run;                                  // dir is set; the rest when finished
    bool started() const { return process != nullptr; }
};
RunningVantrel start_vantrel(const VantrelOptions& options);
// Waits for its end, `timeout` at most: one still running then is killed,
// and the test fails.
VantrelRun finish_vantrel(RunningVantrel& running,
                          std::chrono::milliseconds timeout = std::chrono::seconds(90));

// Finds a window in a dump by class (and optionally text), depth first.
std::optional<nlohmann::json> find_window(const nlohmann::json& node, const std::string& cls,
                                          const std::string& text = "");

}  // namespace vwm::test
