#include "test_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "support/x_server_suite.h"

extern char** environ;

namespace vwm::test {
namespace {

bool on_path(const char* tool) {
    const std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

pid_t spawn_with(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
                 const std::filesystem::path& stderr_file, int keep_fd = -1) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e)
        env_strings.emplace_back(*e);
    for (const auto& e : extra_env)
        env_strings.push_back(e);
    std::vector<char*> envp;
    for (auto& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, stderr_file.empty() ? "/dev/null" : stderr_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    (void)keep_fd;
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

void stop(pid_t& pid, int signal) {
    if (pid > 0) {
        ::kill(pid, signal);
        ::waitpid(pid, nullptr, 0);
    }
    pid = 0;
}

}  // namespace

bool TestDisplay::tools_available() {
    return testing::XServer::available() && on_path("xdotool");
}

TestDisplay::TestDisplay(Options options) : options_(options) {
    server_ = testing::start_x_server(options);
    if (!server_)
        return;
    name_ = server_->display();
    look_ = std::make_unique<testing::XObserver>(name_);
    if (!look_->ok()) {
        look_.reset();
        server_.reset();
    }
}

TestDisplay::~TestDisplay() {
    for (pid_t& p : programs_)
        stop(p, SIGKILL);
    window_manager_.stop();
    look_.reset();
    server_.reset();
}

void TestDisplay::kill_server() {
    look_.reset();
    if (server_)
        server_->stop();
}

bool TestDisplay::start_window_manager() {
    std::string error;
    return look_ && window_manager_.start(name_, &error);
}

pid_t TestDisplay::spawn(const std::string& program, const std::vector<std::string>& env,
                         const std::filesystem::path& stderr_file) {
    std::vector<std::string> all = {"DISPLAY=" + name_};
    all.insert(all.end(), env.begin(), env.end());
    const pid_t pid = spawn_with({program}, all, stderr_file);
    if (pid)
        programs_.push_back(pid);
    return pid;
}

std::optional<int> TestDisplay::wait_for_exit(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::erase(programs_, pid);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        ::usleep(20000);
    }
    return std::nullopt;
}

std::string TestDisplay::text_property(std::uint32_t window, const std::string& name) {
    return look_->text(window, name);
}

bool TestDisplay::set_root_text(const std::string& name, const std::string& text) {
    look_->set_text(look_->root(), name, text);
    return look_->ok();
}

bool TestDisplay::set_cardinals(std::uint32_t window, const std::string& name, const std::string& type,
                                const std::vector<std::uint32_t>& values) {
    look_->set_cards(window, name, type, values);
    return look_->ok();
}

std::vector<std::uint32_t> TestDisplay::cardinals(std::uint32_t window, const std::string& name) {
    return look_->cards(window, name);
}

std::vector<std::string> TestDisplay::atom_names(std::uint32_t window, const std::string& name) {
    return look_->atom_names(look_->cards(window, name));
}

std::uint32_t TestDisplay::transient_for(std::uint32_t window) {
    const auto v = cardinals(window, "WM_TRANSIENT_FOR");
    return v.empty() ? 0 : v[0];
}

std::uint32_t TestDisplay::wm_state(std::uint32_t window) {
    const auto v = cardinals(window, "WM_STATE");
    return v.empty() ? 0 : v[0];
}

bool TestDisplay::is_mapped(std::uint32_t window) {
    return look_->viewable(window);
}

std::uint32_t TestDisplay::parent_of(std::uint32_t window) {
    return look_->parent(window);
}

Rect TestDisplay::geometry_in_root(std::uint32_t window) {
    const auto g = look_->geometry(window);
    return g ? Rect{g->x, g->y, g->width, g->height} : Rect{};
}

void TestDisplay::collect(std::uint32_t parent, const std::string& instance, int depth,
                          std::vector<XWindow>& out) {
    const std::vector<xcb_window_t> children = look_->children(parent);
    // Listed bottom to top; the caller wants topmost first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const xcb_window_t w = *it;
        if (!is_mapped(w))
            continue;
        const std::string cls = text_property(w, "WM_CLASS");
        if (!cls.empty() && cls.substr(0, cls.find('\0')) == instance) {
            const auto attrs = look_->attributes(w);
            XWindow x;
            x.id = w;
            x.rect = geometry_in_root(w);
            x.override_redirect = attrs && attrs->override_redirect;
            x.name = text_property(w, "_NET_WM_NAME");
            out.push_back(x);
        } else if (depth < 3) {
            collect(w, instance, depth + 1, out);  // a manager's frame around a client
        }
    }
}

std::string TestDisplay::describe_tree() {
    std::string out;
    std::function<void(std::uint32_t, int)> walk = [&](std::uint32_t parent, int depth) {
        if (depth > 4)
            return;
        const std::vector<xcb_window_t> children = look_->children(parent);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const xcb_window_t w = *it;
            const Rect r = geometry_in_root(w);
            std::string cls = text_property(w, "WM_CLASS");
            cls = cls.substr(0, cls.find('\0'));
            out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(w) + " " + cls +
                   " \"" + text_property(w, "_NET_WM_NAME") + "\" " + std::to_string(r.x) + "," +
                   std::to_string(r.y) + " " + std::to_string(r.cx) + "x" + std::to_string(r.cy) +
                   (is_mapped(w) ? " mapped" : "") + " state " + std::to_string(wm_state(w)) + "\n";
            walk(w, depth + 1);
        }
    };
    if (look_)
        walk(look_->root(), 0);
    return out;
}

std::vector<TestDisplay::XWindow> TestDisplay::windows_of(const std::string& instance) {
    std::vector<XWindow> out;
    if (look_)
        collect(look_->root(), instance, 0, out);
    return out;
}

bool TestDisplay::send_delete_window(std::uint32_t window) {
    look_->client_message(window, look_->atom("WM_PROTOCOLS"),
                          {look_->atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME});
    return look_->ok();
}

bool TestDisplay::destroy_window(std::uint32_t window) {
    look_->destroy(window);
    return look_->ok();
}

bool TestDisplay::send_root_message(std::uint32_t window, const std::string& type,
                                    std::vector<std::uint32_t> data) {
    look_->root_message(window, look_->atom(type), std::move(data));
    return look_->ok();
}

gfx::Image TestDisplay::screen_image() {
    gfx::Image out(options_.width, options_.height);
    // In bands, to stay under the server's request length.
    const int band = 128;
    for (int y = 0; y < options_.height; y += band) {
        const int rows = std::min(band, options_.height - y);
        const auto pixels = look_->pixels(look_->root(), XRect{0, y, options_.width, rows});
        if (pixels.empty())
            return gfx::Image{};
        for (int r = 0; r < rows; ++r) {
            for (int x = 0; x < options_.width; ++x)
                out.at(x, y + r) = pixels[static_cast<std::size_t>(r) * options_.width + x];
        }
    }
    return out;
}

int TestDisplay::xdotool(const std::string& args) {
    const std::string command = "DISPLAY=" + name_ + " xdotool " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vwm::test
