// The output's scale on sway, at the start and changed while VANTREL runs:
// the main window keeps its size in the layout, its buffer is that size at
// the scale (from its own protocol log) in whole pixels, drawn once, and the
// output shows it crisp: the headless driver's pixels for a screen and a
// font of that scale, not a picture of another scale magnified or shrunk.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/wayland_protocol_log.h"
#include "wayland_window_fixture.h"

namespace vwm::test {
namespace {

using testing::WaylandProtocolLog;

TEST_F(WaylandWindowTest, AScaleAtTheStartOrChangedLaterDrawsTheMainWindowAtIt) {
    struct Case {
        const char* name;
        double start;     // the output's scale when VANTREL starts
        double later;     // and after `swaymsg output ... scale`, 0: unchanged
        Size buffer;      // the main window's buffer, in the end
        Size layout;      // its window geometry, in logical units
        Size ref_screen;  // the headless screen and font that draw the same pixels
        int ref_font;
        // The output shows the headless pixels; not at 1.5, where sway (which
        // offers no fractional-scale) resamples every surface by itself.
        bool compare_pictures;
    };
    const std::vector<Case> cases = {
        {"2_to_1", 2, 1, {384, 256}, {384, 256}, {640, 512}, 12, true},
        // sway's layout at 1.5 is 853x682 (1280x1023 pixels), the main window
        // 768x511 asked, 768x510 made: whole pixels take an even number of
        // logical rows at 1.5.
        {"1.5", 1.5, 0, {768, 510}, {512, 340}, {1280, 1020}, 18, false},
        {"1_to_2", 1, 2, {1536, 1024}, {768, 512}, {2560, 2048}, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reference ref = headless(
            {"wait", "shot main"},
            {{"VWM_FONT", "DejaVu Sans:pixelsize=" + std::to_string(c.ref_font)},
             {"VWM_SCREEN", std::to_string(c.ref_screen.cx) + "x" + std::to_string(c.ref_screen.cy)}});
        ASSERT_TRUE(ref.run.exit_status == 3 || ref.run.exit_status == 0) << ref.run.standard_error;
        const auto frame = find_window(ref.dump("main")["desktop"], "WC_FRAME", kTitle);
        ASSERT_TRUE(frame);
        const Rect main_ref = image_rect(*frame, c.ref_screen.cy);

        SwaySession s;
        s.dir = scratch(std::string("scale_") + c.name);
        std::string error;
        ASSERT_TRUE(s.sway.start({.kind = Kind::Sway,
                                  .width = kWidth,
                                  .height = kHeight,
                                  .scale = static_cast<int>(c.start),
                                  .fractional_scale = c.start,
                                  .sway_lines = {kFloating, "seat * hide_cursor 100"}},
                                 &error))
            << error;
        s.desktop = std::make_unique<testing::SwayDesktop>(s.sway);
        ASSERT_TRUE(s.desktop->ready()) << s.desktop->why();
        const std::string log_file = (s.dir / "protocol.txt").string();
        ASSERT_TRUE(s.vantrel.start_silent({VANTREL_BINARY},
                                           s.sway.environment_for_client({"WAYLAND_DEBUG=1"}), log_file));
        ASSERT_TRUE(s.desktop->wait_for(VANTREL_APP_ID, [](const auto& l) { return l.size() == 1; }))
            << s.desktop->describe();
        if (c.later > 0) {
            ASSERT_TRUE(s.desktop->command("output HEADLESS-1 scale " + std::to_string(c.later)));
        }
        // Whole pixels of the layout at the scale, so the output's pixels are
        // the buffer's; sway hides the pointer, which it draws into the output.
        ASSERT_TRUE(s.desktop->command("[app_id=vantrel] move position 100 60"));
        const auto placed = s.desktop->wait_for(VANTREL_APP_ID, [&](const auto& l) {
            return l.size() == 1 && l[0].rect.x == 100 && l[0].rect.y == 60 && l[0].rect.cx == c.layout.cx;
        });
        ASSERT_TRUE(placed) << s.desktop->describe();
        const double scale = c.later > 0 ? c.later : c.start;
        const auto pixels = [&](int v) { return static_cast<int>(v * scale + 0.5); };
        // The part of the window on the output (a window larger than the
        // layout at the new scale goes beyond its edge).
        const Rect at{pixels(100), pixels(60), std::min(main_ref.cx, kWidth - pixels(100)),
                      std::min(main_ref.cy, kHeight - pixels(60))};
        const gfx::Image expected = ref.picture("main", Rect{main_ref.x, main_ref.y, at.cx, at.cy});
        if (c.compare_pictures) {
            EXPECT_TRUE(s.shows(at, expected, "main")) << s.desktop->describe();
        }

        const WaylandProtocolLog log = WaylandProtocolLog::read(log_file);
        const std::string surface = log.surface_titled(kTitle);
        ASSERT_FALSE(log.attached_sizes(surface).empty());
        EXPECT_EQ(log.attached_sizes(surface).back(), c.buffer);
        EXPECT_EQ(log.window_geometries(surface).back(), c.layout);
        EXPECT_EQ((Size{main_ref.cx, main_ref.cy}), c.buffer) << "the headless main window is as large";
        if (c.later == 0) {
            EXPECT_EQ(log.attached_sizes(surface).size(), 1u) << "no first frame of another size";
        }
    }
}

}  // namespace
}  // namespace vwm::test
