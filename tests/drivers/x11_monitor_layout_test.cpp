/*
 * Checks two pure parts of the X driver with plain values and no server: the choice and refitting
 * of rectangles over a list of monitors, and the translation of a window's state to and from
 * _NET_WM_STATE atoms. The refit cases are rows of one table run through a single parameterised
 * test, each giving the monitors before and after a change and the place the frame must end at.
 * They share one root and the same two monitors.
 */
#include "drivers/x11/pure/x11_monitor_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "drivers/x11/pure/x11_net_wm_state.h"

namespace vwm {
namespace {

// The root holds the monitors side by side, 1280 + 800 = 2080 wide and as high as the taller one,
// so the strip below y 600 on the right belongs to no monitor.
constexpr XRect kRoot{0, 0, 2080, 1024};
const XMonitor kLeft{1, XRect{0, 0, 1280, 1024}, false};
const XMonitor kRight{2, XRect{1280, 0, 800, 600}, true};

TEST(MonitorLayout, ThePrimaryIsTheScreenElseTheFirstElseTheRoot) {
    EXPECT_EQ(primary_rect({kLeft, kRight}, kRoot), kRight.rect);
    XMonitor left = kLeft, right = kRight;
    right.primary = false;
    EXPECT_EQ(primary_rect({left, right}, kRoot), kLeft.rect);
    EXPECT_EQ(primary_rect({}, kRoot), kRoot);
    XMonitor empty{3, XRect{0, 0, 0, 600}, true};
    EXPECT_EQ(primary_rect({empty, left}, kRoot), kLeft.rect) << "a monitor without area is none";
}

struct RefitCase {
    const char* name;
    XRect frame;
    std::vector<XMonitor> before, after;
    std::optional<XRect> work_area;
    XRect expected;
};

class RefitTest : public ::testing::TestWithParam<RefitCase> {};

TEST_P(RefitTest, AMaximisedFrameGoesWhereItBelongs) {
    const RefitCase& c = GetParam();
    EXPECT_EQ(refit_maximised(c.frame, c.before, c.after, kRoot, c.work_area), c.expected);
}

// Keeps the id 1 of kLeft with a smaller size: the frame must follow it, although kRight is the
// primary.
const XMonitor kLeftSmaller{1, XRect{0, 0, 1024, 768}, false};

// WorkAreaCutsItsMonitor is an intersection: rows 30 to 1024 of a 1280 wide monitor leave 1280x994
// at y 30. In the case after it the area ends at x 1000 and the monitor begins at 1280, so nothing
// would be left and the whole monitor is kept.
INSTANTIATE_TEST_SUITE_P(
    Changes, RefitTest,
    ::testing::Values(RefitCase{"OwnMonitorResized",
                                kLeft.rect,
                                {kLeft, kRight},
                                {kLeftSmaller, kRight},
                                std::nullopt,
                                kLeftSmaller.rect},
                      RefitCase{"OwnMonitorTurnedOffGoesToThePrimary",
                                kLeft.rect,
                                {kLeft, kRight},
                                {kRight},
                                std::nullopt,
                                kRight.rect},
                      RefitCase{"WorkAreaCutsItsMonitor",
                                kLeft.rect,
                                {kLeft, kRight},
                                {kLeft, kRight},
                                XRect{0, 30, 2080, 994},
                                XRect{0, 30, 1280, 994}},
                      RefitCase{"AWorkAreaOffTheMonitorIsIgnored",
                                kRight.rect,
                                {kLeft, kRight},
                                {kLeft, kRight},
                                XRect{0, 0, 1000, 1000},
                                kRight.rect},
                      RefitCase{"NoMonitorBeforeTakesTheOneUnderIt",
                                XRect{1300, 10, 700, 500},
                                {},
                                {kLeft, kRight},
                                std::nullopt,
                                kRight.rect},
                      RefitCase{"NoMonitorsAtAllFillsTheRoot", kLeft.rect, {kLeft}, {}, std::nullopt, kRoot}),
    [](const ::testing::TestParamInfo<RefitCase>& info) { return std::string(info.param.name); });

TEST(NetWmState, BothWaysWithOnlyAWholeMaximise) {
    const NetWmStateAtoms atoms{10, 11, 12, 13, 14};
    // Four flags give five atoms, because maximised needs a horizontal and a vertical one.
    const NetWmState all{true, true, true, true};
    const auto list = net_wm_state_atoms(all, atoms);
    EXPECT_EQ(list, (std::vector<xcb_atom_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(read_net_wm_state(list, atoms), all);
    EXPECT_TRUE(net_wm_state_atoms(NetWmState{}, atoms).empty());
    const std::vector<xcb_atom_t> half = {12, 99};
    EXPECT_FALSE(read_net_wm_state(half, atoms).maximized) << "vertical alone is not the platform's maximise";
    const std::vector<xcb_atom_t> unknown = {0, 99, 14};
    EXPECT_EQ(read_net_wm_state(unknown, atoms), (NetWmState{false, false, false, true}));
}

}  // namespace
}  // namespace vwm
