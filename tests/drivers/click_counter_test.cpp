// Double-click counting by the native drivers, whose servers only tell
// presses and their times.
#include "drivers/keys/click_counter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vwm {
namespace {

TEST(ClickCounter, SecondPressSoonAndCloseIsADoubleClick) {
    struct Press {
        int button;
        Point pos;
        std::uint32_t time;
        int clicks;
    };
    const Press presses[] = {
        {1, {10, 10}, 1000, 1},      {1, {12, 13}, 1400, 2},       // within 500 ms and 4 px
        {1, {12, 13}, 1500, 1},                                    // a third press starts over
        {1, {12, 13}, 2100, 1},                                    // too late
        {1, {17, 13}, 2200, 1},                                    // too far
        {2, {17, 13}, 2300, 1},                                    // another button
        {1, {17, 13}, 2400, 1},      {1, {17, 13}, 2900, 2},       // exactly 500 ms
        {1, {0, 0}, 0xFFFFFF00u, 1}, {1, {0, 0}, 0x00000010u, 2},  // the server's clock wrapped
    };
    ClickCounter counter;
    for (const Press& p : presses)
        EXPECT_EQ(counter.press(p.button, p.pos, p.time), p.clicks) << "at " << p.time;
    counter.press(1, {0, 0}, 5000);
    counter.reset();
    EXPECT_EQ(counter.press(1, {0, 0}, 5100), 1) << "a key in between breaks the double click";
}

}  // namespace
}  // namespace vwm
