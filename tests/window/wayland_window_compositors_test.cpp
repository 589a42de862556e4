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

    // `prepare` runs once the compositor is up, before VANTREL starts.
    template <typename Prepare>
    ::testing::AssertionResult start(const std::string& name, WaylandCompositor::Options options,
                                     Prepare prepare) {
        dir = scratch(name);
        std::string error;
        if (!compositor.start(options, &error))
            return ::testing::AssertionFailure() << error;
        if (!prepare())
            return ::testing::AssertionFailure() << "the compositor could not be set up\n"
                                                 << compositor.log();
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

// GNOME's compositor at scale 2, as its display settings would set it (its
// default layout stays in the monitor's pixels).
bool set_mutter_scale_two(const WaylandCompositor& mutter) {
    std::string state;
    if (mutter.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                    "org.gnome.Mutter.DisplayConfig.GetCurrentState", {}, &state) != 0)
        return false;
    const std::size_t serial_at = state.find("uint32 ");
    if (serial_at == std::string::npos)
        return false;
    const std::string serial = state.substr(serial_at + 7, state.find(',', serial_at) - serial_at - 7);
    const std::string mode = std::to_string(kWidth * 2) + "x" + std::to_string(kHeight * 2) + "@60.000";
    return mutter.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                       "org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig",
                       {serial, "1", "[(0, 0, 2.0, 0, true, [('Meta-0', '" + mode + "', @a{sv} {})])]",
                        "@a{sv} {}"}) == 0;
}

// Start, size, scale, decoration mode and close on each compositor: the
// main window's logical size is 60 % by 50 % of the layout (768x512 on
// 1280x1024), its first buffer that at the output's scale (GNOME's 2 from
// wl_output.scale, though its xdg-output gives the mode as the logical
// size; KDE's 1.5 from fractional-scale), its decorations drawn by one side
// only, and the compositor's close asks the exit question.
TEST(WaylandCompositors, EachStartsSizesDecoratesAndClosesAsItSays) {
    struct Case {
        const char* name;
        WaylandCompositor::Options options;
        bool mutter_scale_two;   // set through its display configuration before VANTREL starts
        Size buffer;             // the main window's first buffer
        std::vector<int> modes;  // the decoration modes told, in order (none: no xdg-decoration)
        bool closes;
    };
    const std::vector<Case> cases = {
        {"sway_floating",
         {.kind = Kind::Sway, .width = kWidth, .height = kHeight, .sway_lines = {kFloating}},
         false,
         {768, 512},
         {kServerSide, kClientSide},
         true},
        {"weston", {.kind = Kind::Weston, .width = kWidth, .height = kHeight}, false, {768, 512}, {}, false},
        {"weston_scale2",
         {.kind = Kind::Weston, .width = kWidth * 2, .height = kHeight * 2, .scale = 2},
         false,
         {1536, 1024},
         {},
         false},
        {"mutter", {.kind = Kind::Mutter, .width = kWidth, .height = kHeight}, false, {768, 512}, {}, true},
        {"mutter_scale2",
         {.kind = Kind::Mutter, .width = kWidth * 2, .height = kHeight * 2},
         true,
         {1536, 1024},
         {},
         false},
        {"kwin",
         {.kind = Kind::KWin, .width = kWidth, .height = kHeight},
         false,
         {768, 512},
         {kClientSide},
         true},
        {"kwin_scale1.5",
         {.kind = Kind::KWin, .width = kWidth, .height = kHeight, .fractional_scale = 1.5},
         false,
         {1152, 768},
         {kClientSide},
         false},
    };
    int ran = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!WaylandCompositor::available(c.options.kind))
            continue;
        ++ran;
        AnySession s;
        ASSERT_TRUE(s.start(c.name, c.options,
                            [&] { return !c.mutter_scale_two || set_mutter_scale_two(s.compositor); }));
        ASSERT_TRUE(s.wait_for(main_shown)) << s.compositor.log();
        WaylandProtocolLog log = s.log();
        const std::string surface = log.surface_titled(kTitle);
        EXPECT_EQ(log.window_geometries(surface).front(), (Size{768, 512}));
        EXPECT_EQ(log.attached_sizes(surface).front(), c.buffer);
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
        if (c.options.kind == Kind::Mutter) {
            // Its Yes, by the person's key, ends the run with status 1.
            ASSERT_TRUE(s.keys->keys({{'y', true}, {'y', false}}));
            EXPECT_EQ(s.vantrel.wait_for_exit(20), std::optional<int>(1));
        } else if (c.options.kind == Kind::KWin) {
            // Its own close of the question answers No: the question goes, the run goes on.
            ASSERT_TRUE(close_through_compositor(s, "Exit Dialog"));
            EXPECT_TRUE(s.wait_for([](const WaylandProtocolLog& l) {
                return l.find(l.toplevel_titled("Exit Dialog"), "destroy").has_value();
            }));
            EXPECT_TRUE(s.vantrel.running());
        }
    }
    if (ran == 0)
        GTEST_SKIP() << "no compositor is installed";
}

// Sizes the compositor gives one after another (a person dragging the
// border) are drawn into the same few buffers: no new shared memory for
// each step, and each step's buffer at that step's size.
TEST(WaylandCompositors, ResizeStepsReuseTheBuffers) {
    if (!WaylandCompositor::available(Kind::Sway))
        GTEST_SKIP() << "sway is not installed";
    AnySession s;
    ASSERT_TRUE(s.start("resize_steps",
                        {.kind = Kind::Sway, .width = kWidth, .height = kHeight, .sway_lines = {kFloating}},
                        [] { return true; }));
    ASSERT_TRUE(s.wait_for(main_shown)) << s.compositor.log();
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step) {
        const Size size{768 + 16 * step, 512 + 12 * step};
        ASSERT_EQ(s.compositor.run_tool({"swaymsg", "[app_id=vantrel] resize set " + std::to_string(size.cx) +
                                                        " " + std::to_string(size.cy)}),
                  0);
        ASSERT_TRUE(s.wait_for([&](const WaylandProtocolLog& l) {
            const auto sizes = l.attached_sizes(l.surface_titled(kTitle));
            return !sizes.empty() && sizes.back() == size;
        })) << "step "
            << step;
    }
    const WaylandProtocolLog log = s.log();
    EXPECT_LE(log.count("create_pool"), 3u) << "the same few buffers for every step";
}

}  // namespace
}  // namespace vwm::test
