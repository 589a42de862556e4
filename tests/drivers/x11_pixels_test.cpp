// The X driver's pixels as the server and other clients see them: a reader
// on a second connection never sees a frame that was not presented, the
// first frame and each step of a manager's resize are sent once, a manager
// can wait for a resized frame, and menus open in windows kept for them.
// Requests are counted on a display of the test's own in front of the
// server (support/x11_traffic_counter.h), and the driver's waits for the
// server in the process itself (support/xcb_wait_counter.h). Skipped when
// Xvfb is missing.
#include <gtest/gtest.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drivers/x11/x11_driver.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "support/window_manager_process.h"
#include "support/x11_traffic_counter.h"
#include "support/x_observer.h"
#include "support/x_server_suite.h"
#include "support/xcb_wait_counter.h"
#include "x11_driver_events.h"

namespace vwm {
namespace {

using testing::X11TrafficCounter;
using testing::XObserver;
constexpr int kScreenW = 1280;
constexpr int kScreenH = 1024;

// A manager's resize counter, as another client reads it.
std::optional<std::int64_t> sync_counter(XObserver& o, xcb_sync_counter_t id) {
    auto* r = xcb_sync_query_counter_reply(o.get(), xcb_sync_query_counter(o.get(), id), nullptr);
    std::optional<std::int64_t> out;
    if (r != nullptr)
        out = (std::int64_t{r->counter_value.hi} << 32) | r->counter_value.lo;
    std::free(r);
    return out;
}

TopLevelState top_level(HWND hwnd, TopLevelRole role, Rect rect) {
    TopLevelState s = frame(hwnd, rect);
    s.role = role;
    s.in_task_list = role == TopLevelRole::Frame;
    if (role == TopLevelRole::Popup)
        s.title.clear();
    return s;
}

using Events = std::vector<InputEvent>;
bool resized_to(const Events& events, int cx, int cy) {
    return std::any_of(events.begin(), events.end(), [&](const InputEvent& e) {
        return e.kind == InputKind::HostConfigure && e.rect.cx == cx && e.rect.cy == cy;
    });
}

// Draws a frame as the core does: says where before each piece.
void draw(X11Driver& d, HWND hwnd, std::uint32_t color, int pieces = 2) {
    for (int i = 0; i < pieces; ++i) {
        gfx::Framebuffer* fb = d.surface(hwnd);
        ASSERT_NE(fb, nullptr);
        const int h = fb->height();
        const Rect piece{0, h * i / pieces, fb->width(), h * (i + 1) / pieces - h * i / pieces};
        d.prepare_to_draw(hwnd, gfx::Region(piece));
        fb->fill(piece, color);
    }
}
void draw_and_present(X11Driver& d, HWND hwnd, std::uint32_t color) {
    draw(d, hwnd, color);
    d.present(hwnd, d.surface(hwnd)->take_damage());
}
std::uint32_t color_of_frame(int i) {
    return 0x010203u * static_cast<std::uint32_t>(i + 1);
}

// The suite's server, a counting display in front of it, and the driver on that display.
class X11PixelsTest
    : public testing::XServerSuite<testing::XServerSetup{.width = kScreenW, .height = kScreenH}> {
  protected:
    void SetUp() override { start(/*manager=*/false); }
    void start(bool with_manager) {
        if (with_manager && !testing::WindowManagerProcess::available())
            GTEST_SKIP() << "openbox is not installed";
        XServerSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        if (with_manager) {
            ASSERT_TRUE(manager_.start(server_->display(), &error)) << error;
        }
        ASSERT_TRUE(counter_.start(server_->display(), &error)) << error;
        X11Driver::Options options;
        options.display = counter_.display().c_str();
        driver_ = X11Driver::open(options, {}, &error);
        ASSERT_TRUE(driver_) << error;
        reader_ = std::make_unique<XObserver>(server_->display());
        ASSERT_TRUE(reader_->ok());
    }
    void TearDown() override {
        driver_.reset();
        reader_.reset();
        manager_.stop();
    }
    // What the driver sent and how often it waited for the server, once
    // everything sent so far has reached the server; the wait for that is
    // left out.
    struct Snapshot {
        X11TrafficCounter::Counts sent;
        std::uint64_t waits_before = 0;
        std::uint64_t waits_after = 0;
        std::string since(const Snapshot& before) const {
            return sent.since(before.sent).summary() + "; waits " + std::to_string(waits(before));
        }
        std::uint64_t waits(const Snapshot& before) const { return waits_before - before.waits_after; }
        std::uint64_t puts(const Snapshot& before) const {
            const auto s = sent.since(before.sent);
            return s.of("MIT-SHM.PutImage") + s.of("PutImage");
        }
        std::uint64_t of(const Snapshot& before, const std::string& name) const {
            return sent.since(before.sent).of(name);
        }
    };
    std::uint64_t driver_waits() { return testing::xcb_waits() - testing::xcb_waits(reader_->get()); }
    Snapshot snapshot() {
        Snapshot s;
        s.waits_before = driver_waits();
        driver_->sync();
        s.sent = counter_.counts();
        s.waits_after = driver_waits();
        return s;
    }
    std::vector<std::uint32_t> whole(xcb_window_t w, Size size) {
        return reader_->pixels(w, XRect{0, 0, size.cx, size.cy});
    }

    testing::WindowManagerProcess manager_;
    X11TrafficCounter counter_;
    std::unique_ptr<X11Driver> driver_;
    std::unique_ptr<XObserver> reader_;
};

TEST_F(X11PixelsTest, AReaderSeesOnlyPresentedFrames) {
    const Rect rect{100, 100, 320, 240};
    driver_->top_level_changed(top_level(1, TopLevelRole::Frame, rect), change::Created | change::Shown);
    settle(*driver_);
    ASSERT_TRUE(driver_->uses_shared_memory(1));
    const xcb_window_t w = driver_->x_window(1);
    constexpr int kFrames = 40;
    for (int i = 0; i < kFrames; ++i) {
        draw_and_present(*driver_, 1, color_of_frame(i));
        // The next frame is under way, in two pieces, while the reader looks.
        draw(*driver_, 1, 0xFF00FFu, 1);
        reader_->sync();
        const auto seen = whole(w, Size{rect.cx, rect.cy});
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(rect.cx * rect.cy));
        const std::set<std::uint32_t> colors(seen.begin(), seen.end());
        ASSERT_EQ(colors.size(), 1u) << "frame " << i << ": a mix of frames";
        ASSERT_NE(*colors.begin(), 0xFF00FFu) << "frame " << i << ": pixels never presented";
    }
    reader_->sync();
    const auto last = whole(w, Size{rect.cx, rect.cy});
    EXPECT_EQ(std::set<std::uint32_t>(last.begin(), last.end()),
              std::set<std::uint32_t>{color_of_frame(kFrames - 1)});
}

TEST_F(X11PixelsTest, TheFirstFrameIsSentOnceAndAnExposureAfterItAgain) {
    const Snapshot before = snapshot();
    const Rect rect{100, 100, 200, 150};
    driver_->top_level_changed(top_level(1, TopLevelRole::Frame, rect), change::Created | change::Shown);
    settle(*driver_, 5);  // the map's exposure may come before the first paint
    draw_and_present(*driver_, 1, 0x3060C0u);
    settle(*driver_);
    const Snapshot first = snapshot();
    EXPECT_EQ(first.puts(before), 1u) << first.since(before);
    EXPECT_EQ(whole(driver_->x_window(1), Size{200, 150}), std::vector<std::uint32_t>(200 * 150, 0x3060C0u));

    // Someone's window over it goes away: what it covered is sent again, once.
    const Snapshot covered = snapshot();
    const xcb_window_t cover = reader_->window(XRect{0, 0, 400, 1024});
    xcb_unmap_window(reader_->get(), cover);
    reader_->sync();
    const xcb_window_t w = driver_->x_window(1);
    wait_for(*driver_, [&] {
        return whole(w, Size{200, 150}) == std::vector<std::uint32_t>(200 * 150, 0x3060C0u);
    });
    EXPECT_EQ(whole(w, Size{200, 150}), std::vector<std::uint32_t>(200 * 150, 0x3060C0u));
    const Snapshot exposed = snapshot();
    EXPECT_EQ(exposed.puts(covered), 1u) << exposed.since(covered);
}

TEST_F(X11PixelsTest, AManagerCanWaitForTheFrameAtItsNewSize) {
    const Rect rect{100, 100, 200, 150};
    driver_->top_level_changed(top_level(1, TopLevelRole::Frame, rect), change::Created | change::Shown);
    draw_and_present(*driver_, 1, 0x3060C0u);
    settle(*driver_);
    const xcb_window_t w = driver_->x_window(1);
    const auto protocols = reader_->cards(w, "WM_PROTOCOLS");
    EXPECT_NE(std::find(protocols.begin(), protocols.end(), reader_->atom("_NET_WM_SYNC_REQUEST")),
              protocols.end());
    const auto counter = reader_->cards(w, "_NET_WM_SYNC_REQUEST_COUNTER");
    ASSERT_EQ(counter.size(), 1u);
    EXPECT_EQ(sync_counter(*reader_, counter[0]), 0);

    // As a manager does it: the number first, then the new size.
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = reader_->atom("WM_PROTOCOLS");
    m.data.data32[0] = reader_->atom("_NET_WM_SYNC_REQUEST");
    m.data.data32[2] = 7;  // low
    m.data.data32[3] = 1;  // high
    xcb_send_event(reader_->get(), 0, w, 0, reinterpret_cast<const char*>(&m));
    const std::uint32_t size[] = {260, 190};
    xcb_configure_window(reader_->get(), w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    reader_->sync();
    const Events events = pump(*driver_, [](const Events& e) { return resized_to(e, 260, 190); });
    ASSERT_TRUE(resized_to(events, 260, 190));
    EXPECT_EQ(sync_counter(*reader_, counter[0]), 0) << "not before the frame at the new size is drawn";
    draw_and_present(*driver_, 1, 0x40A040u);
    driver_->sync();
    EXPECT_EQ(sync_counter(*reader_, counter[0]), (std::int64_t{1} << 32) | 7);
    EXPECT_EQ(whole(w, Size{260, 190}), std::vector<std::uint32_t>(260 * 190, 0x40A040u));
}

TEST_F(X11PixelsTest, MenusOpenInKeptWindowsWithoutRoundTrips) {
    driver_->top_level_changed(top_level(1, TopLevelRole::Frame, Rect{100, 100, 600, 400}),
                               change::Created | change::Shown);
    draw_and_present(*driver_, 1, 0x808080u);
    // What the frame's own properties brought back (a _NET_WM_STATE change
    // is read with a round trip) is handled before anything is counted.
    driver_->sync();
    settle(*driver_, 2);
    // A pull-down and a smaller one, opened and closed in turn, beside the
    // frame, which is then never exposed.
    const Rect sizes[] = {Rect{800, 300, 150, 180}, Rect{900, 380, 120, 90}};
    Snapshot after_first;
    std::set<xcb_window_t> windows_after_first;
    for (int i = 0; i < 11; ++i) {
        const HWND popup = static_cast<HWND>(100 + i);
        const Rect r = sizes[i % 2];
        driver_->top_level_changed(top_level(popup, TopLevelRole::Popup, r), change::Created | change::Shown);
        draw_and_present(*driver_, popup, color_of_frame(i));
        const xcb_window_t w = driver_->x_window(popup);
        const std::vector<std::uint32_t> expected(static_cast<std::size_t>(r.cx * r.cy), color_of_frame(i));
        // Sent once the server has shown the window.
        wait_for(*driver_, [&] { return whole(w, Size{r.cx, r.cy}) == expected; });
        EXPECT_EQ(whole(w, Size{r.cx, r.cy}), expected) << "open " << i;
        // The test's own wait, one per open: the driver knows the server has
        // read the menu, which it otherwise learns from an event that may
        // not be here yet.
        driver_->sync();
        TopLevelState closed = top_level(popup, TopLevelRole::Popup, r);
        closed.visible = false;
        driver_->top_level_changed(closed, change::Hidden | change::Destroyed);
        if (i == 0) {
            after_first = snapshot();
            windows_after_first = reader_->children_of_root();
        }
    }
    const Snapshot opens = snapshot();
    EXPECT_EQ(opens.of(after_first, "CreateWindow"), 0u) << opens.since(after_first);
    EXPECT_EQ(opens.of(after_first, "MIT-SHM.Attach"), 0u) << opens.since(after_first);
    EXPECT_EQ(opens.puts(after_first), 10u) << "each menu sent once: " << opens.since(after_first);
    EXPECT_EQ(opens.waits(after_first), 10u) << "only the test's own: " << opens.since(after_first);
    // The kept window's name, owner and pointer are already right.
    for (const char* request : {"ChangeProperty", "DeleteProperty", "ChangeWindowAttributes"})
        EXPECT_EQ(opens.of(after_first, request), 0u) << request << ": " << opens.since(after_first);
    EXPECT_EQ(reader_->children_of_root(), windows_after_first);
}

// What the core changes before a window is first shown costs nothing on the
// server: the window is made where and as large as it is shown, with each
// property said once, and nothing of ours is read back after the first frame.
TEST_F(X11PixelsTest, AWindowIsMadeWhereItIsShownWithItsPropertiesSaidOnce) {
    // Counted: a frame shown at once, and one that the core created, placed,
    // titled and maximised and restored before showing it.
    const auto requests_to_show = [&](HWND hwnd, bool changed_first) {
        const Rect at{120, 140, 500, 300};
        TopLevelState s = top_level(hwnd, TopLevelRole::Frame, changed_first ? Rect{0, 0, 100, 100} : at);
        const Snapshot before = snapshot();
        if (changed_first) {
            s.visible = false;
            driver_->top_level_changed(s, change::Created);
            s.rect = at;
            driver_->top_level_changed(s, change::Moved | change::Sized);
            s.title = "Another title";
            driver_->top_level_changed(s, change::Text);
            s.maximized = true;
            driver_->top_level_changed(s, change::State);
            s.maximized = false;
            driver_->top_level_changed(s, change::State);
            s.visible = true;
        }
        driver_->top_level_changed(s, changed_first ? change::Shown : change::Created | change::Shown);
        draw_and_present(*driver_, hwnd, 0x404040u);
        const Snapshot shown = snapshot();
        EXPECT_EQ(reader_->geometry(driver_->x_window(hwnd)), (XRect{120, kScreenH - 140 - 300, 500, 300}));
        // Whatever the server tells of it, the driver asks nothing back.
        wait_for(*driver_, [&] { return reader_->viewable(driver_->x_window(hwnd)); });
        settle(*driver_, 10);
        const Snapshot settled = snapshot();
        EXPECT_EQ(settled.of(shown, "GetProperty"), 0u) << settled.since(shown);
        EXPECT_EQ(settled.waits(shown), 0u) << settled.since(shown);
        return shown.sent.since(before.sent);
    };
    const auto direct = requests_to_show(1, false);
    const auto changed = requests_to_show(2, true);
    EXPECT_EQ(changed.of("ConfigureWindow"), direct.of("ConfigureWindow")) << changed.summary();
    EXPECT_EQ(changed.of("ChangeProperty"), direct.of("ChangeProperty")) << changed.summary();
    EXPECT_EQ(changed.of("DeleteProperty"), direct.of("DeleteProperty")) << changed.summary();
    EXPECT_EQ(changed.of("CreateWindow"), 2u) << "the window and its user-time window: " << changed.summary();
}

class X11PixelsManagedTest : public X11PixelsTest {
  protected:
    void SetUp() override { start(/*manager=*/true); }
};

TEST_F(X11PixelsManagedTest, EachStepOfAManagersResizeIsSentOnceAtItsSize) {
    TopLevelState s = top_level(1, TopLevelRole::Frame, Rect{100, 100, 300, 200});
    driver_->top_level_changed(s, change::Created | change::Shown);
    draw_and_present(*driver_, 1, 0x3060C0u);
    const xcb_window_t w = driver_->x_window(1);
    // Taken in by the manager.
    ASSERT_TRUE(wait_for(*driver_, [&] {
        const xcb_window_t parent = reader_->parent(w);
        return parent != 0 && parent != reader_->root();
    }));
    settle(*driver_);
    for (int step = 1; step <= 4; ++step) {
        const int cx = 300 + step * 40;
        const int cy = 200 + step * 30;
        const Snapshot before = snapshot();
        ASSERT_EQ(run_xdotool(server_->display(), "windowsize " + std::to_string(w) + " " +
                                                      std::to_string(cx) + " " + std::to_string(cy)),
                  0);
        const Events events = pump(*driver_, [&](const Events& e) { return resized_to(e, cx, cy); });
        ASSERT_TRUE(resized_to(events, cx, cy)) << "step " << step;
        // The core draws the new size: a title bar along the top, the rest below.
        gfx::Framebuffer* fb = driver_->surface(1);
        ASSERT_EQ(fb->size(), (Size{cx, cy}));
        driver_->prepare_to_draw(1, gfx::Region(fb->bounds()));
        fb->fill(fb->bounds(), 0x202020u * static_cast<std::uint32_t>(step));
        fb->fill(Rect{0, cy - 20, cx, 20}, 0x2040C0u);
        driver_->present(1, fb->take_damage());
        settle(*driver_);
        const Snapshot after = snapshot();
        EXPECT_EQ(after.puts(before), 1u) << "step " << step << ": " << after.since(before);
        EXPECT_EQ(after.waits(before), 0u) << "step " << step << ": " << after.since(before);
        EXPECT_LE(after.of(before, "MIT-SHM.Attach"), 1u) << "the segment grows ahead of the window";
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(cx * cy),
                                            0x202020u * static_cast<std::uint32_t>(step));
        std::fill(expected.begin(), expected.begin() + cx * 20, 0x2040C0u);
        EXPECT_EQ(whole(w, Size{cx, cy}), expected) << "step " << step;
    }
}

}  // namespace
}  // namespace vwm
