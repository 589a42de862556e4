// A window manager restarted under VANTREL (`openbox --replace`): the old
// one gives every window back to the root on its way out and the new one
// takes them in again. The main window must come through each restart as it
// was, maximised or not, iconified or shown, and managed by the new one,
// whatever the user did to it before.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "native_window_fixture.h"
#include "test_display.h"

namespace vwm::test {
namespace {

// What a pager or the user asks of the manager, and the state it leaves.
enum class Ask { Maximise, Restore, Minimise, Show };

struct Shown {
    bool iconic = false;
    bool maximised = false;
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::string describe(const Shown& s) {
    return std::string(s.iconic ? "iconic" : "shown") + (s.maximised ? ", maximised" : "");
}

class ManagerRestartTest : public NativeWindowTest {
  protected:
    void SetUp() override {
        NativeWindowTest::SetUp();
        if (IsSkipped())
            return;
        if (!testing::WindowManagerProcess::available())
            GTEST_SKIP() << "openbox is not installed";
    }

    // The main window as the server and the manager have it.
    Shown seen(TestDisplay& x, std::uint32_t w) {
        const auto atoms = x.atom_names(w, "_NET_WM_STATE");
        const auto has = [&](const char* name) {
            return std::find(atoms.begin(), atoms.end(), name) != atoms.end();
        };
        return Shown{x.wm_state(w) == 3 && !x.is_mapped(w),
                     has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ")};
    }
    // Consistent: iconic with WM_STATE Iconic and unmapped, shown with
    // WM_STATE Normal and mapped.
    bool settled_as(TestDisplay& x, std::uint32_t w, const Shown& want) {
        const bool shown_right =
            want.iconic ? x.wm_state(w) == 3 && !x.is_mapped(w) : x.wm_state(w) == 1 && x.is_mapped(w);
        return shown_right && seen(x, w) == want;
    }
    bool wait_until(const std::function<bool()>& condition) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    void ask(TestDisplay& x, std::uint32_t w, Ask what) {
        constexpr std::uint32_t kRemove = 0, kAdd = 1, kFromPager = 2;
        const std::uint32_t vert = x.atom("_NET_WM_STATE_MAXIMIZED_VERT");
        const std::uint32_t horz = x.atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        switch (what) {
            case Ask::Maximise:
                x.send_root_message(w, "_NET_WM_STATE", {kAdd, vert, horz, kFromPager});
                break;
            case Ask::Restore:
                x.send_root_message(w, "_NET_WM_STATE", {kRemove, vert, horz, kFromPager});
                break;
            case Ask::Minimise:
                x.send_root_message(w, "WM_CHANGE_STATE", {3});
                break;
            case Ask::Show:
                x.send_root_message(w, "_NET_ACTIVE_WINDOW", {kFromPager, 0, 0});
                break;
        }
    }
};

TEST_F(ManagerRestartTest, TheMainWindowComesThroughThirtyRestartsWithItsState) {
    TestDisplay x({});
    ASSERT_TRUE(x.started());
    ASSERT_TRUE(x.start_window_manager()) << "openbox did not start taking windows in";
    const auto dir = scratch("manager_restart");
    const auto main = start(x, dir);
    ASSERT_TRUE(main) << read_file(dir / "stderr.txt") << x.describe_tree();
    const std::uint32_t w = main->id;
    ASSERT_TRUE(wait_until([&] { return settled_as(x, w, Shown{}); })) << x.describe_tree();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    Shown want;
    for (int round = 1; round <= 30; ++round) {
        SCOPED_TRACE("restart " + std::to_string(round));
        for (int step = 0; step < 4; ++step) {
            // A manager maximises an iconic window without showing it; the
            // platform keeps a minimised window's state until it is shown,
            // so maximise and restore are asked of shown windows only.
            Ask what = static_cast<Ask>(random() % 4);
            if (want.iconic && (what == Ask::Maximise || what == Ask::Restore))
                what = Ask::Show;
            ask(x, w, what);
            if (what == Ask::Maximise || what == Ask::Restore)
                want.maximised = what == Ask::Maximise;
            want.iconic = what == Ask::Minimise;
            ASSERT_TRUE(wait_until([&] { return settled_as(x, w, want); }))
                << "asked " << static_cast<int>(what) << ", want " << describe(want) << ", seen "
                << describe(seen(x, w)) << "\n"
                << x.describe_tree();
            // VANTREL has followed the manager before the next step.
            ASSERT_TRUE(x.ping_twice(w)) << "no answer to _NET_WM_PING; "
                                         << (x.wait_for_exit(pid_, 0) ? "VANTREL has ended" : "VANTREL runs");
        }
        const std::uint32_t old_frame = x.parent_of(w);
        ASSERT_TRUE(x.replace_window_manager()) << "openbox --replace did not take over";
        const auto taken_in = [&] {
            const std::uint32_t frame = x.parent_of(w);
            // A frame of the new manager's: not the old one's, not the root (which has no parent).
            return frame != 0 && frame != old_frame && x.parent_of(frame) != 0 && settled_as(x, w, want);
        };
        ASSERT_TRUE(wait_until(taken_in))
            << "want " << describe(want) << ", seen " << describe(seen(x, w)) << "\n"
            << x.describe_tree();
        // What VANTREL had to say about the change has been said by now.
        ASSERT_TRUE(x.ping_twice(w)) << "no answer to _NET_WM_PING after the restart";
        ASSERT_TRUE(taken_in()) << "changed after the restart: want " << describe(want) << ", seen "
                                << describe(seen(x, w)) << "\n"
                                << x.describe_tree();
    }
    EXPECT_EQ(read_file(dir / "stderr.txt"), "");
}

}  // namespace
}  // namespace vwm::test
