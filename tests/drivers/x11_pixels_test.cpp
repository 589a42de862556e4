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

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "drivers/x11/x11_driver.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "support/window_manager_process.h"
#include "support/x11_traffic_counter.h"
#include "support/xcb_wait_counter.h"
#include "support/xvfb_server.h"

namespace vwm {
namespace {

namespace change = top_level_change;
using testing::X11TrafficCounter;
constexpr int kScreenW = 1280;
constexpr int kScreenH = 1024;

// Another client: reads windows back, counts them, plays a manager's part.
class Reader {
  public:
    explicit Reader(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Reader() { xcb_disconnect(c_); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    xcb_connection_t* get() const { return c_; }
    bool ok() const { return xcb_connection_has_error(c_) == 0; }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t{0};
        std::free(r);
        return a;
    }
    std::vector<std::uint32_t> cards(xcb_window_t w, const char* name) {
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        std::vector<std::uint32_t> out;
        if (r != nullptr && r->format == 32) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
            out.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return out;
    }
    // The window's pixels (0x00RRGGBB), top row first; empty if it cannot be read.
    std::vector<std::uint32_t> pixels(xcb_window_t w, const XRect& r) {
        auto* img = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<std::int16_t>(r.x),
                          static_cast<std::int16_t>(r.y), static_cast<std::uint16_t>(r.width),
                          static_cast<std::uint16_t>(r.height), ~0u),
            nullptr);
        std::vector<std::uint32_t> out;
        if (img != nullptr && xcb_get_image_data_length(img) >= r.width * r.height * 4) {
            const auto* p = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(img));
            for (int i = 0; i < r.width * r.height; ++i)
                out.push_back(p[i] & 0x00FFFFFFu);
        }
        std::free(img);
        return out;
    }
    std::set<xcb_window_t> children_of_root() {
        auto* t = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        std::set<xcb_window_t> out;
        if (t != nullptr) {
            const xcb_window_t* c = xcb_query_tree_children(t);
            out.insert(c, c + xcb_query_tree_children_length(t));
        }
        std::free(t);
        return out;
    }
    std::optional<std::int64_t> counter(xcb_sync_counter_t id) {
        auto* r = xcb_sync_query_counter_reply(c_, xcb_sync_query_counter(c_, id), nullptr);
        std::optional<std::int64_t> out;
        if (r != nullptr)
            out = (std::int64_t{r->counter_value.hi} << 32) | r->counter_value.lo;
        std::free(r);
        return out;
    }

  private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

TopLevelState top_level(HWND hwnd, TopLevelRole role, Rect rect) {
    TopLevelState s;
    s.hwnd = hwnd;
    s.role = role;
    s.rect = rect;
    s.visible = true;
    s.in_task_list = role == TopLevelRole::Frame;
    s.title = role == TopLevelRole::Popup ? "" : "VANTREL Version 1.0  ";
    return s;
}

using Events = std::vector<InputEvent>;
// Handles what the server sends until `done` holds, or a few seconds pass.
Events pump(X11Driver& d, const std::function<bool(const Events&)>& done) {
    Events events;
    for (int i = 0; i < 600 && !done(events); ++i) {
        d.poll_events(events);
        if (!done(events))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return events;
}
void settle(X11Driver& d, int rounds = 20) {
    int n = 0;
    pump(d, [&](const Events&) { return ++n > rounds; });
}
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

// A private server, a counting display in front of it, and the driver on that display.
class X11PixelsTest : public ::testing::Test {
  protected:
    void SetUp() override { start(/*manager=*/false); }
    void start(bool with_manager) {
        if (!testing::XvfbServer::available())
            GTEST_SKIP() << "Xvfb is not available";
        if (with_manager && !testing::WindowManagerProcess::available())
            GTEST_SKIP() << "openbox is not installed";
        std::string error;
        ASSERT_TRUE(server_.start(kScreenW, kScreenH, &error)) << error;
        if (with_manager) {
            ASSERT_TRUE(manager_.start(server_.display(), &error)) << error;
        }
        ASSERT_TRUE(counter_.start(server_.display(), &error)) << error;
        X11Driver::Options options;
        options.display = counter_.display().c_str();
        driver_ = X11Driver::open(options, {}, &error);
        ASSERT_TRUE(driver_) << error;
        reader_ = std::make_unique<Reader>(server_.display());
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

    testing::XvfbServer server_;
    testing::WindowManagerProcess manager_;
    X11TrafficCounter counter_;
    std::unique_ptr<X11Driver> driver_;
    std::unique_ptr<Reader> reader_;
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
    const xcb_window_t cover = xcb_generate_id(reader_->get());
    const std::uint32_t values[] = {0x00FF00u, 1};
    xcb_create_window(reader_->get(), XCB_COPY_FROM_PARENT, cover,
                      xcb_setup_roots_iterator(xcb_get_setup(reader_->get())).data->root, 0, 0, 400, 1024, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(reader_->get(), cover);
    xcb_unmap_window(reader_->get(), cover);
    reader_->sync();
    const xcb_window_t w = driver_->x_window(1);
    for (int i = 0; i < 200 && whole(w, Size{200, 150}) != std::vector<std::uint32_t>(200 * 150, 0x3060C0u);
         ++i)
        settle(*driver_, 2);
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
    EXPECT_EQ(reader_->counter(counter[0]), 0);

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
    EXPECT_EQ(reader_->counter(counter[0]), 0) << "not before the frame at the new size is drawn";
    draw_and_present(*driver_, 1, 0x40A040u);
    driver_->sync();
    EXPECT_EQ(reader_->counter(counter[0]), (std::int64_t{1} << 32) | 7);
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
        for (int k = 0; k < 400 && whole(w, Size{r.cx, r.cy}) != expected; ++k)
            settle(*driver_, 1);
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
    EXPECT_EQ(reader_->children_of_root(), windows_after_first);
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
    auto parent = [&] {
        auto* t = xcb_query_tree_reply(reader_->get(), xcb_query_tree(reader_->get(), w), nullptr);
        const xcb_window_t p = t ? t->parent : 0;
        std::free(t);
        return p;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(reader_->get())).data->root;
    for (int i = 0; i < 400 && (parent() == 0 || parent() == root); ++i)
        settle(*driver_, 2);
    settle(*driver_);
    for (int step = 1; step <= 4; ++step) {
        const int cx = 300 + step * 40;
        const int cy = 200 + step * 30;
        const Snapshot before = snapshot();
        const std::string cmd = "DISPLAY=" + server_.display() + " xdotool windowsize " + std::to_string(w) +
                                " " + std::to_string(cx) + " " + std::to_string(cy) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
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
