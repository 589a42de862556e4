// VANTREL on weston, which has no seat: an input script drives it, and
// weston's scene graph and screenshooter show what it made of the windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/image_compare.h"
#include "wayland_window_fixture.h"

namespace vwm::test {
namespace {

// On weston (no seat, so no keys or pointer from outside) an input script
// drives the native windows as it drives headless ones: the same
// screenshots and the same windows in the dumps, at output scale 1, and at
// scale 2 with the font at twice its size.
TEST(WaylandOnWeston, AScriptGivesTheHeadlessPicturesAndDumps) {
    if (!WaylandCompositor::available(Kind::Weston))
        GTEST_SKIP() << "weston is not installed";
    const std::vector<std::string> steps = {"wait",       "shot main", "key Alt+H",  "key a",
                                            "shot about", "key Enter", "key Alt+F4", "key y"};
    struct Case {
        int scale;
        std::map<std::string, std::string> font;
    };
    for (const Case& c : {Case{1, {}}, Case{2, {{"VWM_FONT", "DejaVu Sans:pixelsize=24"}}}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        const Reference ref = headless(steps, c.font);
        ASSERT_EQ(ref.run.exit_status, 1) << ref.run.standard_error;
        WestonSession s;
        ASSERT_TRUE(s.start("weston_scale" + std::to_string(c.scale), c.scale, steps));
        const auto status = s.vantrel.wait_for_exit(30);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 1) << s.stderr_text();
        for (const char* picture : {"main", "about"}) {
            SCOPED_TRACE(picture);
            EXPECT_TRUE(
                png_matches_reference((s.dir / (std::string(picture) + ".png")).string(), ref.png(picture)));
            std::ifstream dump_file(s.dir / (std::string(picture) + ".json"));
            const nlohmann::json dump = nlohmann::json::parse(dump_file, nullptr, false);
            ASSERT_FALSE(dump.is_discarded());
            EXPECT_EQ(dump["desktop"]["children"], ref.dump(picture)["desktop"]["children"]);
        }
    }
}

// On weston the main window says who it is and keeps its asked size, at
// output scale 1 and at 2 (there in twice the pixels, so half the layout
// size); the compositor killed under it ends VANTREL with the status of a
// lost display.
TEST(WaylandOnWeston, TheMainWindowSaysWhoItIsAndEndsWithItsCompositor) {
    if (!WaylandCompositor::available(Kind::Weston) || !WestonDesktop::tools_available())
        GTEST_SKIP() << "weston or weston-debug is not installed";
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        WestonSession s;
        ASSERT_TRUE(s.start("weston_main_scale" + std::to_string(scale), scale));
        WestonDesktop::Toplevel main;
        ASSERT_TRUE(s.wait_for_main(&main));
        EXPECT_EQ(main.app_id, VANTREL_APP_ID);
        EXPECT_EQ(main.pid, s.vantrel.pid());
        EXPECT_EQ((Size{main.rect.cx * scale, main.rect.cy * scale}), (Size{768, 512}))
            << s.desktop.scene_graph();

        s.weston.kill();
        EXPECT_TRUE(ends_as_display_lost(s.vantrel, s.dir / "stderr.txt"));
    }
}

// What weston's own renderer shows of the main window (its screenshooter)
// is what the headless driver draws: the window is opaque, not taken for
// one with a clear alpha byte.
TEST(WaylandOnWeston, TheOutputShowsTheMainWindowAsTheHeadlessDriverDrawsIt) {
    if (!WaylandCompositor::available(Kind::Weston) || !WestonDesktop::tools_available())
        GTEST_SKIP() << "weston, weston-debug or weston-screenshooter is not installed";
    const Reference ref = headless({"wait", "shot main"});
    const Rect main_ref = ref.frame("main");
    const gfx::Image expected = ref.picture("main", main_ref);

    WestonSession s;
    ASSERT_TRUE(s.start("weston_output"));
    WestonDesktop::Toplevel main;
    ASSERT_TRUE(s.wait_for_main(&main));
    const Rect where = main.rect;
    ASSERT_EQ((Size{where.cx, where.cy}), (Size{main_ref.cx, main_ref.cy})) << s.desktop.scene_graph();
    EXPECT_TRUE(shows([&] { return s.desktop.screenshot(); }, where, expected, s.dir, "main"));
}

}  // namespace
}  // namespace vwm::test
