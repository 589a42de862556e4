// The main window on sway as its desktop sees it: who it says it is, the
// size it keeps floating, who decorates it tiled and floating, and at
// output scale 2 the headless driver's pixels with the font at twice its
// size.
#include <gtest/gtest.h>

#include "wayland_window_fixture.h"

namespace vwm::test {
namespace {

// The main window says who it is and keeps its asked size (60 % by 50 % of
// the output) where the compositor lets it, drawing its own frame (sway
// adds none).
TEST_F(WaylandWindowTest, TheMainWindowSaysWhoItIsAndKeepsItsSize) {
    ASSERT_TRUE(s_.start("identity")) << s_.stderr_text();
    EXPECT_EQ(s_.main.app_id, VANTREL_APP_ID);
    EXPECT_EQ(s_.main.pid, s_.vantrel.pid());
    EXPECT_TRUE(s_.main.floating);
    EXPECT_EQ((Size{s_.main.rect.cx, s_.main.rect.cy}), (Size{768, 512})) << s_.desktop->describe();
    EXPECT_EQ(s_.main.geometry, (Size{768, 512})) << s_.desktop->describe();
    EXPECT_TRUE(s_.main.border == "csd" || s_.main.border == "none") << "sway adds " << s_.main.border;
    EXPECT_TRUE(s_.stderr_text().empty()) << s_.stderr_text();
}

// Tiled (from the start, sway's default, or by the user's command later)
// sway decorates the main window: its title bar is the only one, and the
// window's surface is the frame's menu bar and client, filling the tile,
// as the headless driver draws them. Floating again, the window has its
// own frame back. Whoever decorates, there is one title bar.
TEST_F(WaylandWindowTest, WhoeverDecoratesTheMainWindowItHasOneTitleBar) {
    const Reference ref = headless({"wait", "shot main"});
    const Rect main_ref = ref.frame("main");
    const auto bar = find_window(ref.dump("main")["desktop"], "WC_MENU");
    ASSERT_TRUE(bar);
    const Rect bar_ref = image_rect(*bar, kHeight);
    const int border = bar_ref.x - main_ref.x;
    constexpr int kCorner = 64;
    constexpr int kEdge = 8;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<const char*> commands;  // run one after another once the main window shows
        bool sway_decorates;
    };
    for (const Case& c :
         {Case{"tiled", {}, {}, true}, Case{"tiled_later", {kFloating}, {"floating disable"}, true},
          // Floating at the tile's size or its own, wholly on the output.
          Case{"floating_again", {}, {"floating enable", "move position 0 0"}, false}}) {
        SCOPED_TRACE(c.name);
        SwaySession s;
        ASSERT_TRUE(s.start(c.name, c.lines)) << s.stderr_text();
        for (const char* command : c.commands) {
            ASSERT_TRUE(s.desktop->command(std::string("[app_id=vantrel] ") + command));
        }
        const auto settled = s.desktop->wait_for(VANTREL_APP_ID, [&](const auto& list) {
            return list.size() == 1 && list[0].floating != c.sway_decorates &&
                   (list[0].border == "normal") == c.sway_decorates;
        });
        ASSERT_TRUE(settled) << s.desktop->describe();
        ASSERT_TRUE(s.desktop->pointer().move_to(kWidth - 1, kHeight - 1));
        // The window's top-left and bottom-left corners, where the tree has it now.
        const auto parts = [&](Rect at) {
            if (c.sway_decorates)  // the menu bar's corner at the top, the client's at the bottom
                return std::vector<std::pair<Rect, Rect>>{
                    {{at.x, at.y, kCorner, bar_ref.cy}, {bar_ref.x, bar_ref.y, kCorner, bar_ref.cy}},
                    {{at.x, at.y + at.cy - kEdge, kCorner, kEdge},
                     {bar_ref.x, main_ref.y + main_ref.cy - border - kEdge, kCorner, kEdge}}};
            return std::vector<std::pair<Rect, Rect>>{
                // our own frame's caption and bottom edge
                {{at.x, at.y, kCorner, bar_ref.y - main_ref.y},
                 {main_ref.x, main_ref.y, kCorner, bar_ref.y - main_ref.y}},
                {{at.x, at.y + at.cy - kEdge, kCorner, kEdge},
                 {main_ref.x, main_ref.y + main_ref.cy - kEdge, kCorner, kEdge}}};
        };
        std::vector<gfx::Image> seen, expected;
        for (const auto& [here, there] : parts(Rect{}))
            expected.push_back(ref.picture("main", there));
        for (int attempt = 0; attempt < 100 && seen != expected; ++attempt) {
            const auto list = s.desktop->toplevels_of(VANTREL_APP_ID);
            const auto shot = s.desktop->screenshot();
            if (list.size() == 1 && shot) {
                seen.clear();
                for (const auto& [here, there] : parts(list[0].rect))
                    seen.push_back(crop(*shot, here));
            }
            if (seen != expected)
                ::usleep(50000);
        }
        ASSERT_EQ(seen.size(), expected.size()) << s.desktop->describe();
        const char* names[] = {"top_left", "bottom_left"};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(matches_written(seen[i], expected[i], s.dir, names[i])) << names[i] << "\n"
                                                                                << s.desktop->describe();
        }
    }
}

// At output scale 2 the main window is as large in the layout as at 1 with
// twice the pixels: those the headless driver draws with the default font
// at twice its size, crisp, not magnified.
TEST_F(WaylandWindowTest, AtScaleTwoThePixelsAreTheHeadlessOnesWithTheFontAtTwiceItsSize) {
    const Reference ref = headless({"wait", "shot main"}, {{"VWM_FONT", "DejaVu Sans:pixelsize=24"}});
    ASSERT_TRUE(ref.run.exit_status == 3 || ref.run.exit_status == 0) << ref.run.standard_error;
    const Rect main_ref = ref.frame("main");
    ASSERT_TRUE(s_.start("scale2", {kFloating}, 2)) << s_.stderr_text();
    EXPECT_EQ((Size{s_.main.rect.cx * 2, s_.main.rect.cy * 2}), (Size{main_ref.cx, main_ref.cy}))
        << s_.desktop->describe();
    const Rect pixels{s_.main.rect.x * 2, s_.main.rect.y * 2, s_.main.rect.cx * 2, s_.main.rect.cy * 2};
    EXPECT_TRUE(s_.shows(pixels, ref.picture("main", main_ref), "scale2_main"));
}

}  // namespace
}  // namespace vwm::test
