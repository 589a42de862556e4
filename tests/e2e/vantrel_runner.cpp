/*
 * Starts one vantrel process in a fresh scratch directory and gathers what it leaves behind.
 * start_vantrel puts the pipes, the script and the environment together and launches the child;
 * finish_vantrel waits for its end, then copies the exit status and both outputs into the
 * VantrelRun. The trace and the dumps are read from the directory only when a test asks, so it has
 * to stay in place as long as the run is used.
 */
#include "vantrel_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace vwm::test {
namespace {

// A file that cannot be opened reads as an empty string, the same as an empty one.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id keeps test processes running side by side apart, the atomic counter the runs
// within one: process 4711 gets vantrel-e2e-4711-0, then vantrel-e2e-4711-1.
std::filesystem::path scratch_dir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("vantrel-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids come round again, so leftovers of an earlier process under the same name must go
    // first, or an old trace could pass for this run's.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

std::string VantrelRun::trace() const {
    return read_file(dir / "trace.txt");
}

std::vector<std::string> VantrelRun::trace_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(trace());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

nlohmann::json VantrelRun::dump(const std::string& name) const {
    const std::string text = read_file(dir / name);
    // With exceptions off, malformed text gives a discarded value, and a missing or empty file
    // gives null. Neither is an object, so find_window finds nothing in them.
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
}

VantrelRun run_vantrel(const VantrelOptions& options) {
    RunningVantrel running = start_vantrel(options);
    // A failed start does not return early: finish_vantrel then skips the wait and exit_status
    // stays -1.
    if (!running.started())
        ADD_FAILURE() << running.start_error;
    return finish_vantrel(running);
}

RunningVantrel start_vantrel(const VantrelOptions& options) {
    RunningVantrel running;
    VantrelRun& run = running.run;
    run.dir = scratch_dir();
    for (const auto& name : options.fifos)
        mkfifo((run.dir / name).c_str(), 0600);
    // A clean environment: only what the test asks for, plus what the
    // process needs to find fonts and, for the window tests, the display.
    std::map<std::string, std::string> env;
    for (const char* keep :
         {"PATH", "HOME", "DISPLAY", "XAUTHORITY", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LANG"}) {
        if (const char* v = std::getenv(keep))
            env[keep] = v;
    }
    if (options.headless)
        env["VWM_DRIVER"] = "headless";
    if (options.trace)
        env["VWM_TRACE"] = (run.dir / "trace.txt").string();
    if (!options.script.empty()) {
        std::ofstream script(run.dir / "script.txt");
        for (const auto& line : options.script)
            script << line << '\n';
        env["VWM_SCRIPT"] = "script.txt";
    }
    // Applied last, so a test's own value replaces one set above, VWM_TRACE for example.
    for (const auto& [k, v] : options.env)
        env[k] = v;
    std::vector<std::string> env_strings;
    for (const auto& [k, v] : env)
        env_strings.push_back(k + "=" + v);

    // The script's relative paths are relative to its directory.
    testing::Launch launch{
        .args = {options.binary.empty() ? std::string(VANTREL_BINARY) : options.binary},
        .env = env_strings,
        .output_file = (run.dir / "stdout.txt").string(),
        .error_file = (run.dir / "stderr.txt").string(),
        .dir = run.dir.string(),
        .open_files = options.open_files,
    };
    launch.args.insert(launch.args.end(), options.args.begin(), options.args.end());
    running.process = std::make_unique<testing::ChildProcess>();
    // A null process is what started() and finish_vantrel go by.
    if (!running.process->start(launch, &running.start_error))
        running.process.reset();
    return running;
}

VantrelRun finish_vantrel(RunningVantrel& running, std::chrono::milliseconds timeout) {
    VantrelRun& run = running.run;
    if (running.process) {
        testing::ChildProcess& process = *running.process;
        std::optional<int> status = process.wait(timeout);
        if (!status) {
            ADD_FAILURE() << "VANTREL did not end within " << timeout.count() << " ms; killed";
            process.kill(SIGKILL);
            // SIGKILL cannot be caught, so this second wait collects the status of the killed
            // child; its limit keeps the test from hanging.
            status = process.wait(std::chrono::seconds(30));
        }
        run.exit_status = status.value_or(-1);
        run.killed_by_signal = process.end_signal();
        running.process.reset();
    }
    run.standard_output = read_file(run.dir / "stdout.txt");
    run.standard_error = read_file(run.dir / "stderr.txt");
    return run;
}

std::optional<nlohmann::json> find_window(const nlohmann::json& node, const std::string& cls,
                                          const std::string& text) {
    if (!node.is_object())
        return std::nullopt;
    // The node is tested before its children, so an outer match wins over one nested in it. An
    // empty text accepts a window with whatever text.
    if (node.value("class", "") == cls && (text.empty() || node.value("text", "") == text))
        return node;
    if (node.contains("children")) {
        for (const auto& child : node["children"]) {
            if (auto found = find_window(child, cls, text))
                return found;
        }
    }
    return std::nullopt;
}

}  // namespace vwm::test
