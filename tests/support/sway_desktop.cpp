/*
 * Drives a running sway from outside, through command line tools and one Wayland connection for
 * the pointer. The constructor plugs in the pointer, then the keyboard, and waits until sway lists
 * both; the other methods count on ready() being true. Window queries all start from tree(), which
 * collect() flattens into a list, while keys, commands and screenshots are separate tool runs in
 * the compositor's client environment.
 */
#include "support/sway_desktop.h"

#include <csignal>
#include <filesystem>

#include "gfx/png_reader.h"

namespace vwm::testing {
namespace {

Rect rect_of(const nlohmann::json& r) {
    return Rect{r.value("x", 0), r.value("y", 0), r.value("width", 0), r.value("height", 0)};
}

// Walks the tree depth first, tiled children before floating ones at each level. Only nodes with a
// numeric pid become entries, which leaves out outputs, workspaces and split containers. Once
// below a "floating_nodes" list, everything deeper counts as floating too.
void collect(const nlohmann::json& node, bool floating, std::vector<SwayDesktop::Toplevel>& out) {
    if (!node.is_object())
        return;
    if (node.contains("pid") && node["pid"].is_number()) {
        SwayDesktop::Toplevel t;
        t.id = node.value("id", std::int64_t{0});
        t.pid = node["pid"].get<pid_t>();
        // Either of these may be null in sway's answer; that becomes an empty string.
        t.app_id = node["app_id"].is_string() ? node["app_id"].get<std::string>() : "";
        t.title = node["name"].is_string() ? node["name"].get<std::string>() : "";
        // window_rect is the client's part of the container, relative to it.
        const Rect outer = rect_of(node["rect"]);
        const Rect inner = rect_of(node["window_rect"]);
        // With rect at 100,50 and window_rect at 2,20 sized 796x578, the result is 102,70 sized
        // 796x578.
        t.rect = Rect{outer.x + inner.x, outer.y + inner.y, inner.cx, inner.cy};
        const Rect committed = rect_of(node["geometry"]);
        t.geometry = Size{committed.cx, committed.cy};
        t.floating = floating;
        t.focused = node.value("focused", false);
        t.fullscreen = node.value("fullscreen_mode", 0) != 0;
        t.visible = node.value("visible", false);
        t.border = node.value("border", "");
        out.push_back(t);
    }
    for (const char* key : {"nodes", "floating_nodes"}) {
        if (node.contains(key) && node[key].is_array()) {
            for (const auto& child : node[key])
                collect(child, floating || std::string(key) == "floating_nodes", out);
        }
    }
}

}  // namespace

bool SwayDesktop::tools_available() {
    return on_path("swaymsg") && on_path("wtype") && on_path("grim");
}

SwayDesktop::SwayDesktop(const WaylandCompositor& sway) : sway_(sway) {
    const WaylandCompositor::Options& o = sway.options();
    const std::string socket = sway.runtime_dir() + "/" + sway.socket();
    if (!pointer_.connect(socket, o.width / o.scale, o.height / o.scale, &why_))
        return;
    if (!plug_keyboard())
        return;
    ready_ = wait_for_devices(true);
    if (!ready_)
        why_ = "the seat shows no keyboard and pointer within 20 s";
}

bool SwayDesktop::plug_keyboard() {
    // wtype plugs a keyboard in for as long as it runs: this one sleeps
    // (66 minutes, far beyond any test) before its one key.
    if (!keyboard_holder_.start(
            {.args = {"wtype", "-s", "4000000", "-k", "F24"}, .env = sway_.environment_for_client()})) {
        why_ = "cannot start wtype";
        return false;
    }
    return true;
}

// Polls every 50 ms, 400 times, so for at least 20 s. The pointer is required even when the
// keyboard should be gone: a failed query or unreadable answer shows neither device, and so is
// never mistaken for an unplugged keyboard.
bool SwayDesktop::wait_for_devices(bool keyboard_wanted) {
    for (int i = 0; i < 400; ++i) {
        std::string inputs;
        sway_.run_tool({"swaymsg", "-r", "-t", "get_inputs"}, &inputs);
        const auto list = nlohmann::json::parse(inputs, nullptr, false);
        bool keyboard = false, pointer = false;
        if (list.is_array()) {
            for (const auto& device : list) {
                keyboard = keyboard || device.value("type", "") == "keyboard";
                pointer = pointer || device.value("type", "") == "pointer";
            }
        }
        if (keyboard == keyboard_wanted && pointer)
            return true;
        ::usleep(50000);
    }
    return false;
}

bool SwayDesktop::replug_keyboard() {
    keyboard_holder_.kill(SIGKILL);
    keyboard_holder_.wait_for_exit(5);
    // Without this wait the last one could still see the old keyboard and return before the new
    // one is there.
    if (!wait_for_devices(false))
        return false;
    return plug_keyboard() && wait_for_devices(true);
}

// A failed query gives null, which collect() skips, so toplevels() is then empty just as with no
// windows open.
nlohmann::json SwayDesktop::tree() {
    std::string text;
    if (sway_.run_tool({"swaymsg", "-r", "-t", "get_tree"}, &text) != 0)
        return nullptr;
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json(nullptr) : parsed;
}

std::vector<SwayDesktop::Toplevel> SwayDesktop::toplevels() {
    std::vector<Toplevel> out;
    collect(tree(), false, out);
    return out;
}

std::vector<SwayDesktop::Toplevel> SwayDesktop::toplevels_of(const std::string& app_id) {
    std::vector<Toplevel> out;
    for (auto& t : toplevels()) {
        if (t.app_id == app_id)
            out.push_back(std::move(t));
    }
    return out;
}

std::string SwayDesktop::describe() {
    std::string out;
    for (const auto& t : toplevels()) {
        out += std::to_string(t.id) + " app_id=" + t.app_id + " \"" + t.title + "\" " +
               std::to_string(t.rect.x) + "," + std::to_string(t.rect.y) + " " + std::to_string(t.rect.cx) +
               "x" + std::to_string(t.rect.cy) + " committed " + std::to_string(t.geometry.cx) + "x" +
               std::to_string(t.geometry.cy) + (t.floating ? " floating" : " tiled") +
               (t.focused ? " focused" : "") + (t.fullscreen ? " fullscreen" : "") +
               (t.visible ? " visible" : "") + " border " + t.border + "\n";
    }
    return out.empty() ? "(no toplevels)\n" : out;
}

// The text goes to swaymsg as one argument, with no shell between, so only sway's own quoting
// applies. Success means that sway took the command; after a kill the window may remain until its
// client closes it, which wait_for() can await.
bool SwayDesktop::command(const std::string& text) {
    return sway_.run_tool({"swaymsg", text}) == 0;
}

bool SwayDesktop::type(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"wtype"};
    all.insert(all.end(), args.begin(), args.end());
    return sway_.run_tool(all) == 0;
}

// {"Tab", "Return"} runs wtype -k Tab -k Return, each key pressed and released in turn. To hold a
// modifier across keys, use type() with -M and -m.
bool SwayDesktop::keys(const std::vector<std::string>& names) {
    std::vector<std::string> args;
    for (const auto& n : names)
        args.insert(args.end(), {"-k", n});
    return type(args);
}

// The click is sent only after the move succeeded, so it cannot land on the old position.
bool SwayDesktop::click_at(Point p) {
    return pointer_.move_to(p.x, p.y) && pointer_.click();
}

std::optional<gfx::Image> SwayDesktop::screenshot() {
    // The process id keeps test processes that share a runtime directory from overwriting each
    // other's picture.
    const std::string file = sway_.runtime_dir() + "/screenshot." + std::to_string(::getpid()) + ".png";
    if (sway_.run_tool({"grim", "-t", "png", file}) != 0)
        return std::nullopt;
    std::string error;
    auto image = gfx::read_png(file, &error);
    std::error_code ec;
    // The file goes whether or not it could be decoded; the error code overload keeps a failed
    // removal from throwing.
    std::filesystem::remove(file, ec);
    return image;
}

}  // namespace vwm::testing
