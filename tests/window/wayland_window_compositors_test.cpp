// VANTREL on each compositor a desktop runs (sway tiled and floating,
// weston, GNOME's and KDE's), as the compositor and VANTREL's own protocol
// log (WAYLAND_DEBUG) tell it: its main window's size, who decorates it
// (one title bar, whoever draws it), and the compositor's close asking the
// exit question. Where the compositor decorates, its surface shows the
// frame's menu bar and client only, as the headless driver draws them.
#include <gtest/gtest.h>

#include <fstream>

#include "support/remote_desktop_keys.h"
#include "support/wayland_protocol_log.h"
#include "wayland_window_fixture.h"

namespace vwm::test {
namespace {

using testing::WaylandProtocolLog;

constexpr int kClientSide = 1;
constexpr int kServerSide = 2;

// VANTREL on a compositor of any kind, its protocol log kept.
struct AnySession {
    WaylandCompositor compositor;
    ChildProcess vantrel;
    std::filesystem::path dir;
    std::unique_ptr<testing::RemoteDesktopKeys> keys;  // on GNOME's compositor

    ::testing::AssertionResult start(const std::string& name, WaylandCompositor::Options options) {
        dir = scratch(name);
        std::string error;
        if (!compositor.start(options, &error))
            return ::testing::AssertionFailure() << error;
        if (!vantrel.start_silent({VANTREL_BINARY}, compositor.environment_for_client({"WAYLAND_DEBUG=1"}),
                                  (dir / "protocol.txt").string()))
            return ::testing::AssertionFailure() << "cannot start vantrel";
        return ::testing::AssertionSuccess();
    }
    WaylandProtocolLog log() const { return WaylandProtocolLog::read((dir / "protocol.txt").string()); }
    // Waits until `pred` holds for the protocol log.
    template <typename Pred>
    bool wait_for(Pred pred, int seconds = 20) {
        for (int i = 0; i < seconds * 20; ++i) {
            if (pred(log()))
                return true;
            ::usleep(50000);
        }
        return false;
    }
};

// The main window is on the screen: the compositor put it on an output.
bool main_shown(const WaylandProtocolLog& log) {
    const std::string surface = log.surface_titled(kTitle);
    return !surface.empty() && log.find(surface, "enter").has_value();
}

// The compositor's close of the window titled `title`, its own way.
bool close_through_compositor(AnySession& s, const std::string& title) {
    switch (s.compositor.options().kind) {
        case Kind::Sway:
            return s.compositor.run_tool({"swaymsg", "[title=\"^" + title + "\"] kill"}) == 0;
        case Kind::KWin: {
            // Through its scripting interface: a script that closes the window.
            const std::string script = (s.dir / ("close" + std::to_string(title.size()) + ".js")).string();
            // KWin shows a caption without its trailing blanks.
            const std::string caption = title.substr(0, title.find_last_not_of(' ') + 1);
            std::ofstream(script) << "for (const w of workspace.clientList())\n"
                                  << "    if (w.caption == \"" << caption << "\") w.closeWindow();\n";
            // Loaded, then run with whatever else is loaded and not yet running.
            return s.compositor.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.loadScript",
                                     {script, "vantrel-" + std::to_string(title.size())}) == 0 &&
                   s.compositor.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.start", {}) == 0;
        }
        case Kind::Mutter: {
            // Alt+F4 through its remote desktop interface, as a person's keys.
            if (!s.keys)
                s.keys = std::make_unique<testing::RemoteDesktopKeys>(s.compositor.session_bus());
            EXPECT_TRUE(s.keys->ok()) << s.keys->why();
            return s.keys->ok() &&
                   s.keys->keys({{0xffe9, true}, {0xffc1, true}, {0xffc1, false}, {0xffe9, false}});
        }
        case Kind::Weston:
            break;  // no seat, no tool that closes a window from outside
    }
    return false;
}

// Start, size, decoration mode and close on each compositor: the main
// window's logical size is 60 % by 50 % of the output (768x512 on
// 1280x1024), its decorations are drawn by one side only, and the
// compositor's close asks the exit question.
TEST(WaylandCompositors, EachStartsSizesDecoratesAndClosesAsItSays) {
    struct Case {
        const char* name;
        Kind kind;
        std::vector<std::string> sway_lines;
        std::vector<int> modes;  // the decoration modes told, in order (none: no xdg-decoration)
        bool closes;
    };
    const std::vector<Case> cases = {
        {"sway_floating", Kind::Sway, {kFloating}, {kServerSide, kClientSide}, true},
        {"weston", Kind::Weston, {}, {}, false},
        {"mutter", Kind::Mutter, {}, {}, true},
        {"kwin", Kind::KWin, {}, {kClientSide}, true},
    };
    int ran = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!WaylandCompositor::available(c.kind))
            continue;
        ++ran;
        AnySession s;
        ASSERT_TRUE(s.start(
            c.name, {.kind = c.kind, .width = kWidth, .height = kHeight, .sway_lines = c.sway_lines}));
        ASSERT_TRUE(s.wait_for(main_shown)) << s.compositor.log();
        WaylandProtocolLog log = s.log();
        const std::string surface = log.surface_titled(kTitle);
        EXPECT_EQ(log.window_geometries(surface).front(), (Size{768, 512}));
        EXPECT_EQ(log.attached_sizes(surface).front(), (Size{768, 512}));
        EXPECT_EQ(log.count("create_pool"), 1u) << "one buffer for the first frame";
        EXPECT_EQ(log.decoration_modes(surface), c.modes);
        if (!c.closes)
            continue;
        ASSERT_TRUE(close_through_compositor(s, kTitle));
        EXPECT_TRUE(s.wait_for([](const WaylandProtocolLog& l) {
            return !l.surface_titled("Exit Dialog").empty();
        })) << "the compositor's close asks the exit question\n"
            << s.compositor.log();
        EXPECT_TRUE(s.vantrel.running());
    }
    if (ran == 0)
        GTEST_SKIP() << "no compositor is installed";
}

}  // namespace
}  // namespace vwm::test
