#include "drivers/headless/headless_driver.h"

#include <gtest/gtest.h>

#include "base/icon_image.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"

namespace vwm {
namespace {

TEST(HeadlessDriver, NeverBlocksAndReportsItself) {
    HeadlessDriver driver(Size{64, 64});
    EXPECT_FALSE(driver.blocks());
    std::vector<InputEvent> events;
    driver.poll_events(events);
    EXPECT_TRUE(events.empty());
    // Waiting returns at once with a Wake, every time, with nobody calling wake().
    for (int i = 0; i < 3; ++i) {
        driver.wait_events(events);
        ASSERT_EQ(events.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(events.back().kind, InputKind::Wake);
    }
    driver.wake();  // nothing to interrupt; must not queue anything for poll
    std::vector<InputEvent> after_wake;
    driver.poll_events(after_wake);
    EXPECT_TRUE(after_wake.empty());
}

// The one host window stands for the application: it takes the title of
// the active top-level window and the icon of the active frame, whatever
// the others do.
TEST(HeadlessDriver, HostWindowFollowsTheActiveTopLevel) {
    HeadlessDriver driver(Size{320, 200});
    EXPECT_EQ(driver.last_title(), "");
    EXPECT_FALSE(driver.last_cursor());
    EXPECT_FALSE(driver.has_icon());

    const IconImage icon{1, 1, {0xFF0000}, {IconPixelKind::Opaque}};
    TopLevelState main;
    main.hwnd = 0x10001;
    main.title = "VANTREL Version 1.0  ";
    main.icon = &icon;
    driver.top_level_changed(main, top_level_change::Created | top_level_change::Icon);
    EXPECT_EQ(driver.last_title(), "") << "an inactive window names nothing";
    EXPECT_FALSE(driver.has_icon());

    main.active = true;
    driver.top_level_changed(main, top_level_change::Activated);
    EXPECT_EQ(driver.last_title(), "VANTREL Version 1.0  ");
    EXPECT_TRUE(driver.has_icon());

    TopLevelState box;
    box.hwnd = 0x10002;
    box.owner = 0x10001;
    box.role = TopLevelRole::Dialog;
    box.title = "caf\xC3\xA9";
    driver.top_level_changed(box, top_level_change::Created | top_level_change::Shown);
    EXPECT_EQ(driver.last_title(), "VANTREL Version 1.0  ");
    box.active = true;
    driver.top_level_changed(box, top_level_change::Activated);
    EXPECT_EQ(driver.last_title(), "caf\xC3\xA9");
    EXPECT_TRUE(driver.has_icon()) << "a window without an icon leaves the host's icon alone";

    driver.set_cursor(CursorShape::SizeNWSE);
    EXPECT_EQ(driver.last_cursor(), CursorShape::SizeNWSE);
}

// Every window draws into the one screen, which presents count.
TEST(HeadlessDriver, OneScreenForEveryWindow) {
    HeadlessDriver driver(Size{64, 48});
    EXPECT_EQ(driver.hosting(), Hosting::Screen);
    EXPECT_EQ(driver.screen_size(), (Size{64, 48}));
    EXPECT_EQ(driver.work_area(), (Rect{0, 0, 64, 48}));
    gfx::Framebuffer* screen = driver.surface(HWND_DESKTOP);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->size(), (Size{64, 48}));
    EXPECT_EQ(driver.surface(0x10001), screen);
    EXPECT_EQ(driver.present_count(), 0u);
    driver.present(HWND_DESKTOP, gfx::Region(Rect{0, 0, 64, 48}));
    driver.present(0x10001, gfx::Region(Rect{1, 1, 2, 2}));
    EXPECT_EQ(driver.present_count(), 2u);
}

}  // namespace
}  // namespace vwm
