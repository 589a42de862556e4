// Platform coordinates (lower-left origin of the primary monitor, y up)
// against X root coordinates (top-left origin, y down).
#include "drivers/x11/pure/x11_geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace vwm {
namespace {

TEST(X11Geometry, PixelsFlipAroundThePrimaryMonitor) {
    struct Case {
        XRect monitor;
        Point root;
        Point platform;
    };
    const Case cases[] = {
        {{0, 0, 1280, 1024}, {0, 1023}, {0, 0}},        // bottom-left pixel is the origin
        {{0, 0, 1280, 1024}, {1279, 0}, {1279, 1023}},  // top-right
        {{0, 0, 1280, 1024}, {640, 512}, {640, 511}},
        {{1920, 100, 1280, 1024}, {1920, 1123}, {0, 0}},   // the primary monitor right of another one
        {{1920, 100, 1280, 1024}, {0, 0}, {-1920, 1123}},  // other monitors lie outside, unclamped
        {{0, 0, 800, 600}, {-5, 700}, {-5, -101}},
    };
    for (const Case& c : cases) {
        const X11Geometry g(c.monitor);
        EXPECT_EQ(g.to_platform(c.root.x, c.root.y), c.platform) << c.root.x << "," << c.root.y;
        EXPECT_EQ(g.to_root(c.platform), c.root);
    }
}

TEST(X11Geometry, RectanglesKeepTheirPixels) {
    const X11Geometry g(XRect{0, 0, 1280, 1024});
    // The main window of a 1280x1024 screen: 768x512 with its top-left at (256,256).
    EXPECT_EQ(g.to_root(Rect{256, 256, 768, 512}), (XRect{256, 256, 768, 512}));
    EXPECT_EQ(g.to_root(Rect{0, 0, 10, 20}), (XRect{0, 1004, 10, 20}));
    EXPECT_EQ(g.to_platform(XRect{0, 0, 1280, 1024}), (Rect{0, 0, 1280, 1024}));

    const X11Geometry offset(XRect{100, 50, 800, 600});
    for (const Rect r :
         {Rect{0, 0, 1, 1}, Rect{-300, 700, 40, 30}, Rect{799, 599, 1, 1}, Rect{10, 20, 0, 0}}) {
        const XRect x = offset.to_root(r);
        EXPECT_EQ(offset.to_platform(x), r);
        // The rectangle's top-left pixel is the same pixel either way.
        if (!r.empty()) {
            EXPECT_EQ(offset.to_platform(x.x, x.y), (Point{r.x, r.y + r.cy - 1}));
        }
    }
    EXPECT_EQ(g.to_root(Rect{5, 5, -3, -4}), (XRect{5, 1019, 0, 0})) << "negative sizes are empty";
}

TEST(X11Geometry, SurfaceRectanglesFlipInsideTheWindow) {
    EXPECT_EQ(X11Geometry::surface_to_window(Rect{0, 0, 10, 10}, 100), (XRect{0, 90, 10, 10}));
    EXPECT_EQ(X11Geometry::surface_to_window(Rect{3, 90, 5, 10}, 100), (XRect{3, 0, 5, 10}));
    EXPECT_EQ(X11Geometry::window_to_surface(XRect{3, 0, 5, 10}, 100), (Rect{3, 90, 5, 10}));
}

TEST(X11Geometry, ExtremeValuesSaturateAndFitTheProtocol) {
    const X11Geometry g(XRect{100, 0, 1280, 1024});
    const XRect far = g.to_root(Rect{INT32_MAX - 5, INT32_MIN + 5, 100, 100});
    EXPECT_EQ(far.x, INT32_MAX);
    EXPECT_EQ(far.y, INT32_MAX);
    EXPECT_EQ(clamp_to_protocol(far, 16384), (XRect{32767, 32767, 100, 100}));
    EXPECT_EQ(clamp_to_protocol(XRect{-70000, 5, 0, 90000}, 16384), (XRect{-32768, 5, 1, 16384}))
        << "X windows are at least one pixel";
}

}  // namespace
}  // namespace vwm
