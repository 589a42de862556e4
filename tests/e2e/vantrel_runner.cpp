#include "vantrel_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

extern char** environ;

namespace vwm::test {
namespace {

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path scratch_dir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("vantrel-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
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
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
}

VantrelRun run_vantrel(const VantrelOptions& options) {
    RunningVantrel running = start_vantrel(options);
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
    for (const auto& [k, v] : options.env)
        env[k] = v;
    std::vector<std::string> env_strings;
    for (const auto& [k, v] : env)
        env_strings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    const std::string out_path = (run.dir / "stdout.txt").string();
    const std::string err_path = (run.dir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string dir = run.dir.string();
    // The script's relative paths are relative to its directory.
    const std::string binary = options.binary.empty() ? std::string(VANTREL_BINARY) : options.binary;
    // The arguments reach the program through the shell's "$@", untouched.
    const std::string shell = "cd '" + dir + "' && exec '" + binary + "' \"$@\"";
    std::vector<std::string> words = {"/bin/sh", "-c", shell, "vantrel"};
    words.insert(words.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The ending signals as a fresh process has them, even when the test
    // itself runs with them ignored (in the background, under nohup).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv.data(), envp.data()) == 0)
        running.pid = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return running;
}

VantrelRun finish_vantrel(RunningVantrel& running) {
    VantrelRun& run = running.run;
    if (running.pid > 0) {
        int status = 0;
        waitpid(running.pid, &status, 0);
        run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.killed_by_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        running.pid = -1;
    }
    run.standard_output = read_file(run.dir / "stdout.txt");
    run.standard_error = read_file(run.dir / "stderr.txt");
    return run;
}

std::optional<nlohmann::json> find_window(const nlohmann::json& node, const std::string& cls,
                                          const std::string& text) {
    if (!node.is_object())
        return std::nullopt;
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
