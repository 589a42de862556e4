// Scales, the pointer's position on the screen and popup placement: what
// the compositor's logical units become in the platform's pixels.
#include "drivers/wayland/pure/wayland_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "drivers/wayland/pure/wayland_output_scale.h"

namespace vwm {
namespace {

constexpr std::int32_t fixed(std::int32_t units) {
    return units * 256;
}

struct ScaleCase {
    const char* name;
    Size mode;
    Size logical;
    bool rotated;
    std::int32_t in_120ths;
    int dpi;
};

class OutputScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(OutputScale, IsTheModeOverTheLogicalSize) {
    const ScaleCase& c = GetParam();
    const WaylandScale s = WaylandScale::of_output(c.mode, c.logical, c.rotated);
    EXPECT_EQ(s.in_120ths(), c.in_120ths);
    EXPECT_EQ(s.dpi(), c.dpi);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputScale,
                         ::testing::Values(ScaleCase{"One", {1920, 1080}, {1920, 1080}, false, 120, 96},
                                           ScaleCase{"Two", {2560, 1600}, {1280, 800}, false, 240, 192},
                                           ScaleCase{
                                               "OneAndAHalf", {1920, 1080}, {1280, 720}, false, 180, 144},
                                           ScaleCase{"Rotated", {1080, 1920}, {1920, 1080}, true, 120, 96},
                                           ScaleCase{"NoLogicalSize", {1920, 1080}, {0, 0}, false, 120, 96},
                                           ScaleCase{"AbsurdIsOne", {100000, 10}, {1, 1}, false, 120, 96}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandScale, RoundsSidesToNearestAndNeverToNothing) {
    const WaylandScale one_and_a_half{180};
    EXPECT_EQ(one_and_a_half.to_logical(768), 512);
    EXPECT_EQ(one_and_a_half.to_pixels(512), 768);
    EXPECT_EQ(one_and_a_half.to_logical(1), 1);
    EXPECT_EQ(WaylandScale{240}.to_logical(1), 1);
    EXPECT_EQ(WaylandScale{240}.to_logical(-20), -10);
    EXPECT_EQ(WaylandScale{240}.ceiling(), 2);
    EXPECT_EQ(one_and_a_half.ceiling(), 2);
}

// The pointer at a surface's logical position, on a window whose place on
// the screen (y up) the core chose.
TEST(WaylandGeometry, PointerPositionsAreScreenPixels) {
    const Rect window{100, 200, 400, 300};  // top row 499
    const WaylandGeometry one(Size{1280, 1024}, WaylandScale{});
    EXPECT_EQ(one.to_platform(window, 0, 0), (Point{100, 499}));
    EXPECT_EQ(one.to_platform(window, fixed(399), fixed(299)), (Point{499, 200}));
    EXPECT_EQ(one.to_platform(window, fixed(10) + 128, fixed(5) + 255), (Point{110, 494}));
    const WaylandGeometry two(Size{1280, 1024}, WaylandScale{240});
    EXPECT_EQ(two.to_platform(window, fixed(199) + 128, fixed(149) + 128), (Point{499, 200}));
    // Outside the surface (a drag that left it) is outside the window.
    EXPECT_EQ(one.to_platform(window, fixed(-5), fixed(-5)), (Point{95, 504}));
}

struct PopupCase {
    const char* name;
    std::int32_t scale;
    Rect parent;
    Rect popup;
    PopupPlacement expected;
};

class PopupPlacementTest : public ::testing::TestWithParam<PopupCase> {};

// The positioner's anchor is the popup's top-left corner from the parent's,
// y down; the compositor's answer maps back to the same rectangle.
TEST_P(PopupPlacementTest, IsRelativeToTheParentsTopLeft) {
    const PopupCase& c = GetParam();
    const WaylandGeometry g(Size{1280, 1024}, WaylandScale{c.scale});
    EXPECT_EQ(g.popup_placement(c.parent, c.popup), c.expected);
    EXPECT_EQ(g.popup_rect(c.parent, c.expected), c.popup);
}

INSTANTIATE_TEST_SUITE_P(
    Popups, PopupPlacementTest,
    ::testing::Values(
        // A pull-down under the menu bar: 8 right, 40 down, 120x200.
        PopupCase{"PullDown", 120, {100, 200, 400, 300}, {108, 260, 120, 200}, {8, 40, 120, 200}},
        // A submenu beside its menu, reaching past the parent's right edge.
        PopupCase{"PastTheRightEdge", 120, {100, 200, 400, 300}, {480, 300, 100, 80}, {380, 120, 100, 80}},
        // Above and left of its parent: negative offsets.
        PopupCase{"AboveAndLeft", 120, {100, 200, 400, 300}, {90, 480, 50, 40}, {-10, -20, 50, 40}},
        PopupCase{"ScaleTwo", 240, {100, 200, 400, 300}, {108, 260, 120, 200}, {4, 20, 60, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandGeometry, ResizeEdgesAreTheProtocolsValues) {
    EXPECT_EQ(xdg_resize_edge(HostEdge::Top), 1u);
    EXPECT_EQ(xdg_resize_edge(HostEdge::BottomRight), 10u);
    EXPECT_EQ(xdg_resize_edge(HostEdge::TopLeft), 5u);
    EXPECT_EQ(xdg_resize_edge(HostEdge::Left), 4u);
}

// What each compositor's output says, and the scale and layout a surface
// on it gets: sway's and KDE's logical size is the layout in surface units
// (fractional layouts drawn at the layout's own scale through a viewport);
// GNOME's default layout gives the mode itself as the logical size, where
// wl_output.scale is the scale.
struct OutputCase {
    const char* name;
    WaylandOutputState output;
    bool viewporter;
    std::int32_t in_120ths;
    Size layout;
};

class OutputState : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputState, GivesTheScaleAndLayoutOfItsSurfaces) {
    const OutputCase& c = GetParam();
    EXPECT_EQ(c.output.scale(c.viewporter).in_120ths(), c.in_120ths);
    EXPECT_EQ(c.output.layout_size(), c.layout);
}

INSTANTIATE_TEST_SUITE_P(
    Compositors, OutputState,
    ::testing::Values(
        OutputCase{"SwayTwo", {{1280, 1024}, {640, 512}, 2, false}, true, 240, {640, 512}},
        OutputCase{"SwayOneAndAHalf", {{1280, 1024}, {853, 682}, 2, false}, true, 180, {853, 682}},
        OutputCase{
            "OneAndAHalfWithoutAViewport", {{1280, 1024}, {853, 682}, 2, false}, false, 240, {853, 682}},
        OutputCase{"GnomePhysicalLayoutTwo", {{2560, 2048}, {2560, 2048}, 2, false}, true, 240, {1280, 1024}},
        OutputCase{"GnomeLogicalLayoutTwo", {{2560, 2048}, {1280, 1024}, 2, false}, true, 240, {1280, 1024}},
        OutputCase{"NoXdgOutput", {{1920, 1080}, {0, 0}, 1, false}, true, 120, {1920, 1080}},
        OutputCase{"RotatedTwo", {{2048, 2560}, {1280, 1024}, 2, true}, true, 240, {1280, 1024}},
        OutputCase{"BadScale", {{1920, 1080}, {0, 0}, 0, false}, true, 120, {1920, 1080}}),
    [](const auto& info) { return std::string(info.param.name); });

// A size at a scale takes whole logical units, and whole pixels where a
// neighbouring number of units gives them; at whole scales every logical
// size is whole pixels.
TEST(WaylandGeometry, ABufferSizeIsWholeLogicalUnitsAndWholePixelsWhereItCanBe) {
    const WaylandGeometry one_and_a_half(Size{1280, 1023}, WaylandScale{180});
    EXPECT_EQ(one_and_a_half.representable(Size{768, 511}), (Size{768, 510})) << "340 units, not 341 (511.5)";
    EXPECT_EQ(one_and_a_half.representable(Size{768, 512}), (Size{768, 513})) << "342 units, not 341";
    EXPECT_EQ(one_and_a_half.representable(Size{1, 1}), (Size{3, 3})) << "never nothing";
    const WaylandGeometry two(Size{2560, 2048}, WaylandScale{240});
    EXPECT_EQ(two.representable(Size{743, 303}), (Size{744, 304}));
    EXPECT_EQ(two.representable(Size{768, 512}), (Size{768, 512}));
    const WaylandGeometry five_quarters(Size{1600, 1280}, WaylandScale{150});
    EXPECT_EQ(five_quarters.representable(Size{100, 101}), (Size{100, 100})) << "80 units: whole pixels";
}

}  // namespace
}  // namespace vwm
