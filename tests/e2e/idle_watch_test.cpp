// The watch that ends a scripted run which never becomes idle: counted in
// messages between idles, off for a person's run, reset by every idle.
#include "api/idle_watch.h"

#include <gtest/gtest.h>

namespace vwm {
namespace {

// Fetches `n` messages; true when the watch fired on the last of them only.
bool fires_on_last(IdleWatch& watch, std::uint32_t n) {
    for (std::uint32_t i = 1; i < n; ++i) {
        if (watch.message())
            return false;
    }
    return watch.message();
}

TEST(IdleWatch, FiresOnTheFirstMessagePastTheLimitAndNamesIt) {
    IdleWatch watch;
    watch.enable();
    EXPECT_TRUE(fires_on_last(watch, IdleWatch::kMaxMessages + 1));
    EXPECT_EQ(watch.why(), "no idle in 100000 messages");
}

TEST(IdleWatch, EveryIdleStartsTheCountAgain) {
    IdleWatch watch;
    watch.enable();
    for (int round = 0; round < 3; ++round) {
        for (std::uint32_t i = 0; i < IdleWatch::kMaxMessages; ++i)
            ASSERT_FALSE(watch.message()) << round << " " << i;
        watch.idle();
    }
    EXPECT_TRUE(fires_on_last(watch, IdleWatch::kMaxMessages + 1));
}

TEST(IdleWatch, APersonsRunIsNeverEnded) {
    IdleWatch watch;
    for (std::uint32_t i = 0; i < 3 * IdleWatch::kMaxMessages; ++i)
        ASSERT_FALSE(watch.message());
    for (int i = 0; i < 100000; ++i)
        ASSERT_FALSE(watch.operation());
}

TEST(IdleWatch, OperationsBeforeTheLoopNeverCount) {
    // Start-up (fonts, the display, the first windows) may take its time.
    IdleWatch watch;
    watch.enable();
    for (int i = 0; i < 100000; ++i)
        ASSERT_FALSE(watch.operation());
}

}  // namespace
}  // namespace vwm
