/*
 * Observes a running weston by starting its command-line tools as clients and reading what they
 * leave: toplevels() parses the text scene_graph() captures, and screenshot() loads the PNG file a
 * tool writes. Nothing is cached, so each call runs its tool again and shows the state of that
 * moment.
 */
#include "support/weston_desktop.h"

#include <filesystem>
#include <regex>
#include <sstream>

#include "gfx/png_reader.h"

namespace vwm::testing {
bool WestonDesktop::tools_available() {
    return on_path("weston-debug") && on_path("weston-screenshooter");
}

std::optional<gfx::Image> WestonDesktop::screenshot() {
    // The tool names its file by the time, in the directory it runs in.
    const std::filesystem::path dir =
        std::filesystem::path(weston_.runtime_dir()) / ("screenshot." + std::to_string(::getpid()));
    std::error_code ec;
    // Emptied first, so that a picture found below comes from this run.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    std::optional<gfx::Image> image;
    if (weston_.run_tool({"weston-screenshooter"}, nullptr, dir.string()) == 0) {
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
    weston_.run_tool({"weston-debug", "scene-graph"}, &text);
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
        // This line opens a new entry, and the position line after it fills that entry's
        // rectangle. Once the width is set, further positions are passed over, so those of other
        // views do not replace it.
        if (std::regex_search(line, m, view)) {
            Toplevel t;
            t.pid = std::stoi(m[1]);
            t.title = m[2];
            t.app_id = m[3];
            out.push_back(t);
        } else if (!out.empty() && out.back().rect.cx == 0 && std::regex_search(line, m, position)) {
            const int x1 = std::stoi(m[1]), y1 = std::stoi(m[2]), x2 = std::stoi(m[3]), y2 = std::stoi(m[4]);
            // Two corners become an origin and a size: (100, 50) -> (740, 530) is 640 by 480 at
            // (100, 50).
            out.back().rect = Rect{x1, y1, x2 - x1, y2 - y1};
        }
    }
    return out;
}

}  // namespace vwm::testing
