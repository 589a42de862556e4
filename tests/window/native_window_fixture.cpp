/*
 * Runs the program on a test's X display and reads back the windows it shows. The start step
 * spawns it and keeps its process id in the fixture, where the closing step later waits on it, so
 * a run must be started before it can be ended. The free functions work apart from that, on JSON
 * dumps, one of them from a separate scripted run.
 */
#include "native_window_fixture.h"

#include <algorithm>
#include <iterator>

#include "support/image_compare.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

// The whole title must match, its two trailing spaces included.
bool is_main(const TestDisplay::XWindow& w) {
    return w.name == kTitle;
}

}  // namespace

std::filesystem::path scratch(const std::string& name) {
    return scratch_folder("native", name);
}

std::vector<nlohmann::json> shown_top_levels(const nlohmann::json& dump) {
    std::vector<nlohmann::json> out;
    // Only direct children of the desktop are looked at, and their order in the dump is kept.
    for (const auto& w : dump["desktop"]["children"]) {
        if (w["visible"].get<bool>())
            out.push_back(w);
    }
    return out;
}

Rect rect_of(const nlohmann::json& w) {
    return Rect{w["rect"]["x"].get<int>(), w["rect"]["y"].get<int>(), w["rect"]["cx"].get<int>(),
                w["rect"]["cy"].get<int>()};
}

std::optional<Rect> menu_bar_on_1280x1024() {
    const VantrelRun probe = run_vantrel({.script = {"dump d.json"}, .env = {{"VWM_SCREEN", "1280x1024"}}});
    const auto bar = find_window(probe.dump("d.json")["desktop"], "WC_MENU");
    return bar ? std::optional<Rect>(rect_of(*bar)) : std::nullopt;
}

void NativeWindowTest::SetUp() {
    if (!TestDisplay::tools_available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
}

std::optional<TestDisplay::XWindow> NativeWindowTest::start(TestDisplay& x, const std::filesystem::path& dir,
                                                            std::vector<std::string> env,
                                                            const std::string& program) {
    env.push_back("VWM_TRACE=" + (dir / "trace.txt").string());
    pid_ = x.spawn(program, env, dir / "stderr.txt");
    if (!pid_)
        return std::nullopt;
    // A spawned process has no window yet, so this waits until one in the list bears the main
    // title; other windows may be listed beside it.
    const auto windows = x.wait_for_windows(
        "vantrel", [](const auto& list) { return std::any_of(list.begin(), list.end(), is_main); });
    if (!windows)
        return std::nullopt;
    const auto main = std::find_if(windows->begin(), windows->end(), is_main);
    return main == windows->end() ? std::nullopt : std::optional<TestDisplay::XWindow>(*main);
}

void NativeWindowTest::alt_f4_and_yes_end_the_run(TestDisplay& x, std::uint32_t main,
                                                  const std::filesystem::path& dir) {
    ASSERT_EQ(x.xdotool(focus_on(main) + "key alt+F4"), 0);
    // Two windows means the main one and the question, so no other may be open beforehand.
    ASSERT_TRUE(x.wait_for_windows("vantrel", [](const auto& l) { return l.size() == 2; }))
        << "no exit question\n"
        << x.describe_tree();
    ASSERT_EQ(x.xdotool("key y"), 0);
    const auto status = x.wait_for_exit(pid_, 20);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(read_file(dir / "stderr.txt"), "");
}

}  // namespace vwm::test
