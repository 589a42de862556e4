// A screen reader's view of VANTREL on the native Wayland display of a real
// compositor (headless sway), through the desktop's real accessibility
// stack: the bridge waits in the Wayland driver's poll, and places are told
// relative to each window, as no client knows where the compositor put it.
#include <unistd.h>

#include <algorithm>

#include "screen_reader_fixture.h"
#include "support/sway_desktop.h"
#include "support/wayland_compositor.h"

namespace vwm::test {
namespace {

using testing::SwayDesktop;
using testing::WaylandCompositor;

const std::string kMain = "frame:VANTREL Version 1.0";
const std::string kBar = "menu bar:";

class ScreenReaderOnWaylandTest : public ScreenReaderFixture {
  protected:
    void SetUp() override {
        if (!WaylandCompositor::available(WaylandCompositor::Kind::Sway) || !SwayDesktop::tools_available() ||
            !testing::AccessibilityStack::available() || ::access("/usr/bin/python3", X_OK) != 0)
            GTEST_SKIP() << "sway and its tools, the accessibility stack or python3 is not installed";
    }

    // Sway (VANTREL's window floating at its own size, or tiled, where sway
    // draws its title bar and border), the stack with accessibility on and
    // no X display, and VANTREL on Wayland.
    void start_on_wayland(bool floating = true) {
        std::string error;
        std::vector<std::string> lines;
        if (floating)
            lines.push_back("for_window [app_id=vantrel] floating enable");
        ASSERT_TRUE(sway_.start({.kind = WaylandCompositor::Kind::Sway, .sway_lines = lines}, &error))
            << error;
        desktop_ = std::make_unique<SwayDesktop>(sway_);
        ASSERT_TRUE(desktop_->ready()) << desktop_->why();
        ASSERT_TRUE(stack_.start("", &error)) << error;
        ASSERT_TRUE(stack_.set_enabled(true, &error)) << error;
        VantrelOptions options;
        options.env = stack_.environment();
        // The stack has its own runtime folder: the compositor's socket by its full path.
        options.env["WAYLAND_DISPLAY"] = sway_.runtime_dir() + "/" + sway_.socket();
        options.env["VWM_DRIVER"] = "wayland";
        options.headless = false;
        options.trace = false;
        vantrel_ = start_vantrel(options);
        ASSERT_TRUE(vantrel_.started()) << vantrel_.start_error;
    }

    // The size sway gives VANTREL's toplevel titled `title`, once it is there.
    std::optional<Size> window_size(const std::string& title) {
        const auto list = desktop_->wait_for(VANTREL_APP_ID, [&](const auto& l) {
            return std::any_of(l.begin(), l.end(), [&](const auto& t) { return t.title == title; });
        });
        if (!list)
            return std::nullopt;
        return std::find_if(list->begin(), list->end(), [&](const auto& t) { return t.title == title; })
            ->geometry;
    }

    WaylandCompositor sway_;
    std::unique_ptr<SwayDesktop> desktop_;
};

std::vector<int> ints(const nlohmann::json& a) {
    return a.get<std::vector<int>>();
}

bool has_state(const nlohmann::json& entry, const std::string& state) {
    const auto& states = entry["states"];
    return std::find(states.begin(), states.end(), state) != states.end();
}

// Every showing object below `window` lies inside it, in its coordinates,
// the same in screen and window coordinates: the window's corner is 0,0.
void expect_window_relative(const ScreenReaderFixture::Tree& tree, const std::string& window, Size size) {
    const nlohmann::json* top = ScreenReaderFixture::find_in(tree, {window});
    ASSERT_NE(top, nullptr) << window;
    EXPECT_EQ(ints((*top)["extents"]), (std::vector<int>{0, 0, size.cx, size.cy})) << top->dump();
    int inside = 0;
    for (const nlohmann::json& entry : tree) {
        if (entry["path"].size() < 2 || entry["path"][1] != window || !entry.contains("extents") ||
            !has_state(entry, "showing"))
            continue;
        SCOPED_TRACE(entry.dump());
        const std::vector<int> e = ints(entry["extents"]);
        EXPECT_EQ(ints(entry["window_extents"]), e);
        EXPECT_GT(e[2], 0);
        EXPECT_GT(e[3], 0);
        EXPECT_GE(e[0], 0);
        EXPECT_GE(e[1], 0);
        EXPECT_LE(e[0] + e[2], size.cx);
        EXPECT_LE(e[1] + e[3], size.cy);
        ++inside;
    }
    EXPECT_GT(inside, 1) << window << " has nothing showing inside it";
}

TEST_F(ScreenReaderOnWaylandTest, SeesTheWindowsInTheirOwnCoordinatesAndActsOnThem) {
    start_on_wayland();
    ASSERT_FALSE(HasFatalFailure());
    const auto main_size = window_size("VANTREL Version 1.0  ");
    ASSERT_TRUE(main_size) << desktop_->describe() << vantrel_stderr();
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    const auto apps = applications();
    EXPECT_NE(std::find(apps.begin(), apps.end(), "vantrel"), apps.end());

    // The frame and its menus, named and in the state the menus hold them.
    struct Expected {
        std::vector<std::string> path;
        std::string state;         // one it has
        std::string absent_state;  // one it has not
    };
    const std::vector<Expected> table = {
        {{kMain}, "resizable", "modal"},
        {{kMain, kBar, "menu:File"}, "enabled", ""},
        {{kMain, kBar, "menu:File", "menu item:New"}, "", "enabled"},
        {{kMain, kBar, "menu:File", "menu item:Exit"}, "enabled", ""},
        {{kMain, kBar, "menu:Help", "menu item:About..."}, "enabled", ""},
        {{kMain, kBar, "menu:System menu", "menu item:Close"}, "enabled", ""},
        {{kMain, "panel:", "push button:Minimize"}, "showing", ""},
    };
    const Tree objects = tree();
    for (const Expected& e : table) {
        SCOPED_TRACE(e.path.back());
        const nlohmann::json* entry = find_in(objects, e.path);
        ASSERT_NE(entry, nullptr) << "not in the tree";
        if (!e.state.empty()) {
            EXPECT_TRUE(has_state(*entry, e.state)) << entry->dump();
        }
        if (!e.absent_state.empty()) {
            EXPECT_FALSE(has_state(*entry, e.absent_state)) << entry->dump();
        }
    }
    expect_window_relative(objects, kMain, *main_size);

    // Help opens its pull-down, a popup of its own; its items are the Help
    // menu's, told where they stand in the main window: below the Help
    // entry, inside the window.
    const nlohmann::json* help = find_in(objects, {kMain, kBar, "menu:Help"});
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(act("menu", "Help"), "true");
    const std::vector<std::string> about_item = {kMain, kBar, "menu:Help", "menu item:About..."};
    ASSERT_TRUE(eventually([&] {
        const Tree now = tree();
        const nlohmann::json* item = find_in(now, about_item);
        return item && has_state(*item, "showing");
    }));
    const Tree with_pull_down = tree();
    const nlohmann::json* item = find_in(with_pull_down, about_item);
    ASSERT_NE(item, nullptr);
    const std::vector<int> p = ints((*item)["extents"]);
    const std::vector<int> h = ints((*help)["extents"]);
    EXPECT_EQ(ints((*item)["window_extents"]), p);
    EXPECT_GE(p[0], h[0] - 4) << item->dump();
    EXPECT_GE(p[1], h[1] + h[3]) << item->dump();
    EXPECT_LE(p[0] + p[2], main_size->cx);
    EXPECT_LE(p[1] + p[3], main_size->cy);

    // About... opens the About box, a window of its own with its own corner.
    EXPECT_EQ(act("menu item", "About..."), "true");
    const auto about_size = window_size("About");
    ASSERT_TRUE(about_size) << desktop_->describe() << vantrel_stderr();
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {"dialog:About", "push button:OK"}) != nullptr; }));
    const Tree with_about = tree();
    const nlohmann::json* about = find_in(with_about, {"dialog:About"});
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(has_state(*about, "modal")) << about->dump();
    expect_window_relative(with_about, "dialog:About", *about_size);
    EXPECT_EQ(act("push button", "OK"), "true");
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {"dialog:About"}) == nullptr; }));
    EXPECT_TRUE(vantrel_running());
    EXPECT_EQ(count(vantrel_stderr(), "accessibility"), 0) << vantrel_stderr();
}

// Tiled, sway decorates the window: its surface begins at the menu bar, so
// that is where the window's corner is, and the frame's own title bar,
// which sway stands for, is not on the screen.
TEST_F(ScreenReaderOnWaylandTest, WhereTheCompositorDecoratesTheWindowItsContentIsTheWindow) {
    start_on_wayland(false);
    ASSERT_FALSE(HasFatalFailure());
    const auto list = desktop_->wait_for(VANTREL_APP_ID, [](const auto& l) {
        return l.size() == 1 && !l[0].floating && l[0].border == "normal";
    });
    ASSERT_TRUE(list) << desktop_->describe();
    // A tiled window's surface is its tile.
    const Size surface{(*list)[0].rect.cx, (*list)[0].rect.cy};
    ASSERT_TRUE(eventually([&] {
        const Tree now = tree();
        const nlohmann::json* top = find_in(now, {kMain});
        return top && ints((*top)["extents"]) == std::vector<int>{0, 0, surface.cx, surface.cy};
    })) << vantrel_stderr()
        << desktop_->describe();
    const Tree objects = tree();
    expect_window_relative(objects, kMain, surface);
    const nlohmann::json* bar = find_in(objects, {kMain, kBar});
    ASSERT_NE(bar, nullptr);
    const std::vector<int> b = ints((*bar)["extents"]);
    EXPECT_EQ(b[1], 0) << "the menu bar is the top of what sway shows: " << bar->dump();
    const nlohmann::json* minimize = find_in(objects, {kMain, "panel:", "push button:Minimize"});
    ASSERT_NE(minimize, nullptr);
    EXPECT_FALSE(has_state(*minimize, "showing")) << minimize->dump();
}

}  // namespace
}  // namespace vwm::test
