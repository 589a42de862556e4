/*
 * Brings up a private X server, the accessibility stack on its display and VANTREL in the stack's
 * environment, in that order, since each step needs the one before. Questions about the running
 * program go through client(), which runs the Python client once per question and returns its
 * output lines; tree(), act() and applications() interpret those lines. Because the desktop
 * changes asynchronously, callers repeat such questions through eventually(). TearDown() or
 * vantrel_end() ends the VANTREL process.
 */
#include "screen_reader_fixture.h"

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/x_server_suite.h"

namespace vwm::test {

// The skip returns from this method only, so a derived SetUp() has to check IsSkipped() before it
// goes on.
void ScreenReaderFixture::SetUp() {
    if (!testing::XServer::available() || !testing::AccessibilityStack::available() ||
        ::access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "Xvfb, the accessibility stack or python3 is not installed";
}

void ScreenReaderFixture::start_desktop(bool launcher) {
    x_server_ = testing::start_x_server({.width = 1024, .height = 768});
    ASSERT_TRUE(x_server_);
    std::string error;
    ASSERT_TRUE(stack_.start(x_server_->display(), &error, launcher)) << error;
}

void ScreenReaderFixture::start_vantrel_here(const std::map<std::string, std::string>& env) {
    VantrelOptions options;
    options.env = stack_.environment();
    // A name the desktop's environment already has is overwritten, so a test's LANG replaces the
    // desktop's.
    for (const auto& [name, value] : env)
        options.env[name] = value;
    options.headless = false;
    options.trace = false;
    vantrel_ = start_vantrel(options);
    ASSERT_TRUE(vantrel_.started()) << vantrel_.start_error;
}

void ScreenReaderFixture::start(bool accessibility_on, const std::map<std::string, std::string>& env) {
    start_desktop(true);
    // A failed ASSERT leaves only start_desktop(), not its caller; without this check VANTREL
    // would be started on a desktop that is not there.
    if (HasFatalFailure())
        return;
    std::string error;
    // Switched on before VANTREL starts, so that it meets the setting already in place.
    if (accessibility_on) {
        ASSERT_TRUE(stack_.set_enabled(true, &error)) << error;
    }
    start_vantrel_here(env);
}

void ScreenReaderFixture::TearDown() {
    // A test that was skipped, or failed before the launch, has no process to kill.
    if (vantrel_.started()) {
        vantrel_.process->kill(SIGKILL);
        finish_vantrel(vantrel_);
    }
}

std::vector<std::string> ScreenReaderFixture::client(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/python3", ATSPI_CLIENT};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto out = testing::run_command(argv, stack_.environment(), std::chrono::seconds(60));
    std::vector<std::string> lines;
    // A run that gave no result is treated like one that printed nothing: the caller gets no
    // lines.
    std::istringstream in(out.value_or(""));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

ScreenReaderFixture::Tree ScreenReaderFixture::tree() {
    Tree out;
    for (const std::string& line : client({"tree"})) {
        // With exceptions off, a line that is not JSON parses to a discarded value, which is no
        // object and is dropped.
        auto entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object())
            out.push_back(std::move(entry));
    }
    return out;
}

// The first element of an entry's path is the application, which callers leave out:
// {"dialog:About", "push button:OK"} matches a path of three elements, compared from p[1]. The
// first match wins. The pointer points into the tree passed in, so one taken from a temporary
// tree() must not outlive that expression. Each entry must have a "path", as a const json cannot
// add a missing key.
const nlohmann::json* ScreenReaderFixture::find_in(const Tree& tree, const std::vector<std::string>& path) {
    for (const nlohmann::json& entry : tree) {
        const auto& p = entry["path"];
        if (p.size() != path.size() + 1)
            continue;
        bool same = true;
        for (std::size_t i = 0; i < path.size() && same; ++i)
            same = p[i + 1].get<std::string>() == path[i];
        if (same)
            return &entry;
    }
    return nullptr;
}

std::string ScreenReaderFixture::act(const std::string& role, const std::string& name) {
    const auto lines = client({"act", role, name});
    return lines.empty() ? "" : lines.front();
}

std::vector<std::string> ScreenReaderFixture::applications() {
    const auto lines = client({"apps"});
    if (lines.empty())
        return {};
    const auto names = nlohmann::json::parse(lines.front(), nullptr, false);
    return names.is_array() ? names.get<std::vector<std::string>>() : std::vector<std::string>{};
}

// The time a condition takes counts too, and one that runs a client may be slow, so the call can
// last longer than timeout.
bool ScreenReaderFixture::eventually(const std::function<bool()>& condition,
                                     std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // One last look after the deadline catches a change during the final sleep, and gives a zero
    // timeout its one check.
    return condition();
}

bool ScreenReaderFixture::vantrel_running() {
    return vantrel_.started() && vantrel_.process->running();
}

std::optional<int> ScreenReaderFixture::vantrel_end(std::chrono::milliseconds timeout) {
    const bool ended = eventually([&] { return !vantrel_running(); }, timeout);
    if (!ended)
        vantrel_.process->kill(SIGKILL);
    const VantrelRun run = finish_vantrel(vantrel_);
    // The status of a run killed here says nothing about how VANTREL ends by itself, so it is not
    // passed on.
    if (!ended)
        return std::nullopt;
    return run.exit_status;
}

// Reads the file from its start on each call, so it can be polled while VANTREL is still writing.
std::string ScreenReaderFixture::vantrel_stderr() const {
    std::ifstream in(vantrel_.run.dir / "stderr.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int ScreenReaderFixture::count(const std::string& text, const std::string& what) {
    int n = 0;
    // Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace vwm::test
