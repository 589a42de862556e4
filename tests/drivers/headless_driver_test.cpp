#include "drivers/headless_driver.h"

#include <gtest/gtest.h>

#include "base/icon_image.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"

namespace vwm {
namespace {

TEST(HeadlessDriver, NeverBlocksAndReportsItself) {
    HeadlessDriver driver;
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

TEST(HeadlessDriver, RecordsWhatTheWindowManagerAskedFor) {
    HeadlessDriver driver;
    EXPECT_EQ(driver.present_count(), 0u);
    EXPECT_EQ(driver.last_title(), "");
    EXPECT_FALSE(driver.last_cursor());
    EXPECT_FALSE(driver.has_icon());

    driver.set_title("VANTREL Version 1.0  ");
    driver.set_cursor(CursorShape::SizeNWSE);
    const IconImage icon{1, 1, {0xFF0000}, {IconPixelKind::Opaque}};
    driver.set_icon(&icon);
    EXPECT_EQ(driver.last_title(), "VANTREL Version 1.0  ");
    EXPECT_EQ(driver.last_cursor(), CursorShape::SizeNWSE);
    EXPECT_TRUE(driver.has_icon());

    driver.set_title("caf\xC3\xA9");
    driver.set_cursor(CursorShape::Arrow);
    driver.set_icon(nullptr);
    EXPECT_EQ(driver.last_title(), "caf\xC3\xA9");
    EXPECT_EQ(driver.last_cursor(), CursorShape::Arrow);
    EXPECT_FALSE(driver.has_icon());
}

TEST(HeadlessDriver, CountsPresents) {
    HeadlessDriver driver;
    const gfx::Framebuffer fb(Size{64, 64});
    driver.present(fb, gfx::Region(Rect{0, 0, 64, 64}));
    driver.present(fb, gfx::Region(Rect{1, 1, 2, 2}));
    EXPECT_EQ(driver.present_count(), 2u);
}

}  // namespace
}  // namespace vwm
