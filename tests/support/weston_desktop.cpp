#include "support/weston_desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "gfx/png_reader.h"

namespace vwm::testing {
namespace {

bool on_path(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a tool in `dir` with the compositor's environment; its status, and
// its standard output in *out.
int run_in(const WaylandCompositor& weston, const std::vector<std::string>& args, const std::string& dir,
           std::string* out) {
    const std::string file = dir + "/tool-output." + std::to_string(::getpid());
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> env = weston.environment_for_client();
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (out != nullptr) {
        std::ifstream in(file);
        *out = std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool WestonDesktop::tools_available() {
    return on_path("weston-debug") && on_path("weston-screenshooter");
}

std::optional<gfx::Image> WestonDesktop::screenshot() {
    // The tool names its file by the time, in the directory it runs in.
    const std::filesystem::path dir =
        std::filesystem::path(weston_.runtime_dir()) / ("screenshot." + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    std::optional<gfx::Image> image;
    if (run_in(weston_, {"weston-screenshooter"}, dir.string(), nullptr) == 0) {
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (entry.path().extension() == ".png") {
                std::string error;
                image = gfx::read_png(entry.path().string(), &error);
                break;
            }
        }
    }
    std::filesystem::remove_all(dir, ec);
    return image;
}

std::string WestonDesktop::scene_graph() {
    std::string text;
    run_in(weston_, {"weston-debug", "scene-graph"}, weston_.runtime_dir(), &text);
    return text;
}

std::vector<WestonDesktop::Toplevel> WestonDesktop::toplevels() {
    // "View 0 (role xdg_toplevel, PID 12, surface ID 3, top-level window 'TITLE' of APP_ID, 0x...):"
    // then "position: (X1, Y1) -> (X2, Y2)".
    static const std::regex view(
        R"(role xdg_toplevel, PID (\d+), .*top-level window '(.*)' of (.*), 0x[0-9a-f]+\):)");
    static const std::regex position(R"(position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))");
    std::vector<Toplevel> out;
    std::istringstream lines(scene_graph());
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, view)) {
            Toplevel t;
            t.pid = std::stoi(m[1]);
            t.title = m[2];
            t.app_id = m[3];
            out.push_back(t);
        } else if (!out.empty() && out.back().rect.cx == 0 && std::regex_search(line, m, position)) {
            const int x1 = std::stoi(m[1]), y1 = std::stoi(m[2]), x2 = std::stoi(m[3]), y2 = std::stoi(m[4]);
            out.back().rect = Rect{x1, y1, x2 - x1, y2 - y1};
        }
    }
    return out;
}

}  // namespace vwm::testing
