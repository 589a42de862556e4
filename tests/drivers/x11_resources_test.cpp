// The resolution a desktop asks text to be made for (Xft.dpi).
#include "drivers/x11/pure/x11_resources.h"

#include <gtest/gtest.h>

namespace vwm {
namespace {

// One resource text and the resolution xft_dpi must read from it; nullopt means that no usable
// value was found.
struct DpiCase {
    const char* resources;
    std::optional<int> dpi;
};

TEST(X11Resources, XftDpi) {
    // A fraction is accepted but the result is whole, so 120.4 gives 120. Negative, non-finite and
    // huge numbers give nothing, and the name must match exactly: neither a wildcard nor a longer
    // name counts.
    const DpiCase cases[] = {
        {"", std::nullopt},
        {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192},
        {"Xft.dpi: 96", 96},
        {"Xft.dpi:\t144.0\n", 144},
        {"Xft.dpi:\t120.4\n", 120},
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},  // the last one wins
        {"Xft.dpi:\tlots\n", std::nullopt},
        {"Xft.dpi:\t\n", std::nullopt},
        {"Xft.dpi:\t-96\n", std::nullopt},
        {"Xft.dpi:\t1e308\n", std::nullopt},
        {"Xft.dpi:\tnan\n", std::nullopt},
        {"Xft.dpi:\t5000\n", std::nullopt},
        {"*dpi:\t192\n", std::nullopt},
        {"Xft.dpix:\t192\n", std::nullopt},
    };
    for (const DpiCase& c : cases) {
        // The checks go on after a mismatch, so the trace tells which text failed.
        SCOPED_TRACE(c.resources);
        EXPECT_EQ(xft_dpi(c.resources), c.dpi);
    }
}

}  // namespace
}  // namespace vwm
