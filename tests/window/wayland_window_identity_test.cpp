// The main window on sway as its desktop sees it: who it says it is, the
// size it keeps floating, the tile it fills tiled, and at output scale 2
// the headless driver's pixels with the font at twice its size.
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

// Tiled, from the start (sway's default) or floating first and then tiled
// by the user's command, the main window takes the tile's size: the output
// shows our frame filling the tile, its caption's ends and its bottom
// edge's corners where the headless driver draws them for the window at its
// own size. (sway's tree cannot tell: its "geometry" stays the size first
// committed, for a tiled window too.)
TEST_F(WaylandWindowTest, TiledTheMainWindowFillsItsTile) {
    const Reference ref = headless({"wait", "shot main"});
    const Rect main_ref = ref.frame("main");
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* command;  // run once the main window is shown
    };
    for (const Case& c : {Case{"tiled", {}, nullptr}, Case{"tiled_later", {kFloating}, "floating disable"}}) {
        SCOPED_TRACE(c.name);
        SwaySession s;
        ASSERT_TRUE(s.start(c.name, c.lines)) << s.stderr_text();
        if (c.command != nullptr) {
            ASSERT_TRUE(s.desktop->command(std::string("[app_id=vantrel] ") + c.command));
        }
        const auto tiled = s.desktop->wait_for(VANTREL_APP_ID, [](const auto& list) {
            return list.size() == 1 && !list[0].floating && list[0].rect.cx > 768 && list[0].rect.cy > 512;
        });
        ASSERT_TRUE(tiled) << s.desktop->describe();
        // The tile covers the output's corner the pointer waits in; sway's title bar does not.
        ASSERT_TRUE(s.desktop->pointer().move_to(0, 0));

        // The caption's two ends (icon and title; the buttons), and the
        // frame's bottom edge at both corners, where the tree has the
        // window now: sway may still be adding its title bar.
        constexpr int kCorner = 64;
        constexpr int kCaption = 24;
        constexpr int kEdge = 4;
        const auto parts = [&](Rect at) {
            return std::vector<std::pair<Rect, Rect>>{
                {{at.x, at.y, kCorner, kCaption}, {main_ref.x, main_ref.y, kCorner, kCaption}},
                {{at.right() - kCorner, at.y, kCorner, kCaption},
                 {main_ref.right() - kCorner, main_ref.y, kCorner, kCaption}},
                {{at.x, at.y + at.cy - kEdge, kCorner, kEdge},
                 {main_ref.x, main_ref.y + main_ref.cy - kEdge, kCorner, kEdge}},
                {{at.right() - kCorner, at.y + at.cy - kEdge, kCorner, kEdge},
                 {main_ref.right() - kCorner, main_ref.y + main_ref.cy - kEdge, kCorner, kEdge}},
            };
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
        const char* names[] = {"top_left", "top_right", "bottom_left", "bottom_right"};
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
