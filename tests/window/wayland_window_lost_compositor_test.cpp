// VANTREL when its compositor goes away under it on sway.
#include <gtest/gtest.h>

#include "wayland_window_fixture.h"

namespace vwm::test {
namespace {

// The compositor going away with About open ends VANTREL at once with one
// line of its own and the status of a lost display.
TEST_F(WaylandWindowTest, TheCompositorKilledWithAboutOpenEndsWithStatus4) {
    ASSERT_TRUE(s_.start("killed")) << s_.stderr_text();
    ASSERT_TRUE(s_.desktop->type({"-M", "alt", "h", "-m", "alt", "a"}));
    ASSERT_TRUE(s_.wait_count(2)) << "About did not open\n" << s_.desktop->describe();
    s_.desktop.reset();
    s_.sway.kill();
    EXPECT_TRUE(ends_as_display_lost(s_.vantrel, s_.dir / "stderr.txt"));
}

}  // namespace
}  // namespace vwm::test
