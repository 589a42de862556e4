// What the core drew reaches the window: kept by the lower-left corner
// through a resize, and sent through shared memory or PutImage, split or
// not, converted for a 30-bit screen; exposure brings back what was drawn.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drivers/x11/x11_driver.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "support/x_observer.h"
#include "support/x_server_suite.h"
#include "x11_driver_fixture.h"

namespace vwm {
namespace {

TEST_F(X11DriverTest, ResizingKeepsThePixelsByTheLowerLeftCorner) {
    TopLevelState s = frame(1, Rect{100, 100, 40, 30});
    show(s);
    gfx::Framebuffer* fb = driver_->surface(1);
    ASSERT_NE(fb, nullptr);
    fb->set_pixel(0, 0, 0x112233);
    fb->set_pixel(39, 29, 0x445566);
    s.rect = Rect{100, 100, 60, 50};
    driver_->top_level_changed(s, change::Sized);
    fb = driver_->surface(1);
    ASSERT_EQ(fb->size(), (Size{60, 50}));
    EXPECT_EQ(fb->pixel(0, 0), 0x112233u);
    EXPECT_EQ(fb->pixel(39, 29), 0x445566u);
    EXPECT_EQ(fb->pixel(59, 49), 0u) << "what is new is black until the core paints it";
    s.rect = Rect{100, 100, 20, 10};
    driver_->top_level_changed(s, change::Sized);
    EXPECT_EQ(driver_->surface(1)->pixel(0, 0), 0x112233u);
}

// Pixels: what the core drew reaches the window, through shared memory or
// PutImage, split or not; exposure brings back what was drawn.
struct PixelPath {
    const char* name;
    testing::XServerSetup server;  // a server of its own, of the depth and extensions it names
    bool shared_memory;            // the driver's option
    std::size_t max_request_bytes;
};

class X11DriverPixelTest : public ::testing::TestWithParam<PixelPath> {};

TEST_P(X11DriverPixelTest, PresentedAndExposedPixelsAreWhatWasDrawn) {
    const PixelPath& path = GetParam();
    const auto server = testing::start_x_server(path.server);
    if (!server)
        GTEST_SKIP() << testing::XServer::missing(path.server.kind);
    std::string error;
    X11Driver::Options options;
    options.display = server->display().c_str();
    options.shared_memory = path.shared_memory;
    options.max_request_bytes = path.max_request_bytes;
    auto driver = X11Driver::open(options, {}, &error);
    ASSERT_TRUE(driver) << error;
    XObserver observer(server->display());
    const int depth = path.server.depth;

    const Rect rect{50, 60, 120, 90};
    driver->top_level_changed(frame(1, rect), change::Created | change::Shown);
    settle(*driver, 10);
    EXPECT_EQ(driver->uses_shared_memory(1), path.shared_memory && path.server.shared_memory && depth == 24)
        << "shared memory only where the pixels need no conversion";
    gfx::Framebuffer* fb = driver->surface(1);
    ASSERT_NE(fb, nullptr);
    ASSERT_EQ(fb->size(), (Size{120, 90}));
    fb->fill(fb->bounds(), 0x202020);
    fb->fill(Rect{0, 0, 10, 10}, 0xFF0000);     // lower-left corner
    fb->fill(Rect{110, 80, 10, 10}, 0x0000FF);  // upper-right corner
    fb->fill(Rect{30, 20, 50, 40}, 0x00C000);
    driver->present(1, fb->take_damage());
    driver->sync();
    const xcb_window_t w = driver->x_window(1);
    auto expected = [&](const gfx::Framebuffer& f) {
        std::vector<std::uint32_t> out;
        for (int r = 0; r < f.height(); ++r)
            out.insert(out.end(), f.row(r), f.row(r) + f.width());
        return out;
    };
    EXPECT_EQ(observer.pixels(w, XRect{0, 0, 120, 90}, depth), expected(*fb));

    // Only the damage is sent: drawn but not presented stays unseen...
    fb->fill(Rect{0, 0, 120, 45}, 0xABCDEF);
    driver->present(1, gfx::Region(Rect{0, 0, 120, 10}));
    driver->sync();
    const auto shown = observer.pixels(w, XRect{0, 0, 120, 90}, depth);
    ASSERT_EQ(shown.size(), 120u * 90u);
    EXPECT_EQ(shown[89 * 120], 0xABCDEFu) << "the bottom row was presented";
    EXPECT_EQ(shown[50 * 120], 0x202020u) << "row 50 from the top was not";

    // ...until the window is uncovered: exposure shows what is drawn.
    const xcb_window_t cover = observer.window(XRect{0, 0, 800, 600});
    xcb_unmap_window(observer.get(), cover);
    observer.sync();
    settle(*driver, 20);
    EXPECT_EQ(observer.pixels(w, XRect{0, 0, 120, 90}, depth), expected(*fb));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, X11DriverPixelTest,
    ::testing::Values(
        PixelPath{"SharedMemory", {.width = 800, .height = 600}, true, 0},
        PixelPath{
            "ServerWithoutSharedMemory", {.width = 800, .height = 600, .shared_memory = false}, true, 0},
        PixelPath{"PutImageSplitIntoSmallRequests", {.width = 800, .height = 600}, false, 1000},
        PixelPath{"ConvertedForA30BitScreen", {.width = 800, .height = 600, .depth = 30}, true, 0}),
    [](const ::testing::TestParamInfo<PixelPath>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vwm
