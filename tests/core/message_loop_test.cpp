// Waiting for messages: posted before painted, WM_PAINT only when nothing
// else is queued, a real wait in a blocking driver, and modal loops nested
// on the one queue.
#include "controls/controls.h"
#include "drivers/screen/screen_driver.h"
#include "gfx/font.h"
#include "support/wm_fixture.h"

namespace vwm::test {
namespace {

class MessageLoopTest : public WmFixture {
  protected:
    void SetUp() override { start(); }
};

TEST_F(MessageLoopTest, PostedMessagesComeFirstInOrderThenPaint) {
    HWND client = 0;
    create_frame(FCF_TITLEBAR, Rect{10, 10, 300, 200}, &client);
    // Drops the messages of the window's creation but not its pending paint, which must come out
    // after the two posts even though it was due before them.
    log().clear();
    ASSERT_TRUE(wm().post(client, WM_COMMAND, 1, 0));
    ASSERT_TRUE(wm().post(client, WM_COMMAND, 2, 0));
    pump();
    EXPECT_TRUE(check(log().only({"msg"}), {
                                               {"msg", {client, WM_COMMAND, 1, 0}},
                                               {"msg", {client, WM_COMMAND, 2, 0}},
                                               {"msg", {client, WM_PAINT, 0, 0}},
                                           }));
}

TEST_F(MessageLoopTest, AWindowThatIgnoresPaintIsNotAskedAgain) {
    register_logging_class("Lazy", 0, [](HWND, USHORT msg, MPARAM, MPARAM, MRESULT* r) {
        *r = 0;
        return msg == WM_PAINT;  // answered without painting
    });
    CreateWindowParams p;
    p.class_name = "Lazy";
    p.style = WS_VISIBLE;
    p.rect = Rect{50, 50, 100, 100};
    const HWND lazy = wm().create_window(std::move(p));
    ASSERT_NE(lazy, 0u);
    log().clear();
    // An area left invalid would bring WM_PAINT again at each idle moment, so both the single log
    // entry and needs_paint are checked.
    pump();
    EXPECT_TRUE(check(log(), {{"msg", {lazy, WM_PAINT, 0, 0}}}));
    EXPECT_FALSE(wm().painting().needs_paint(lazy));
}

TEST_F(MessageLoopTest, DefaultCloseEndsTheLoopWithQuit) {
    HWND client = 0;
    create_frame(FCF_TITLEBAR, Rect{10, 10, 300, 200}, &client);
    pump();
    ASSERT_TRUE(wm().post(client, WM_CLOSE, 0, 0));
    QMSG msg{};
    // The call returns false for WM_QUIT yet still fills in msg, which is why it can be examined
    // after the loop.
    while (wm().get_message(msg))
        wm().dispatch(msg);
    EXPECT_EQ(msg.msg, WM_QUIT);
    EXPECT_EQ(msg.hwnd, client);
}

TEST_F(MessageLoopTest, NestedModalLoopsEndInnermostFirst) {
    HWND client = 0;
    const HWND frame = create_frame(FCF_TITLEBAR, Rect{10, 10, 300, 200}, &client);
    CreateWindowParams p1;
    p1.class_name = "TestClient";
    p1.rect = Rect{20, 20, 50, 50};
    const HWND outer = wm().create_window(std::move(p1));
    CreateWindowParams p2;
    p2.class_name = "TestClient";
    p2.rect = Rect{30, 30, 50, 50};
    const HWND inner = wm().create_window(std::move(p2));
    std::vector<std::string> order;
    USHORT inner_result = 0;
    // This callback runs inside the outer loop and starts the inner one, so the inner run_modal is
    // nested on the outer's stack. The two callbacks it queues first then run in the inner loop:
    // 11 is recorded for the outer loop while the inner goes on, 22 ends the inner, and only after
    // this callback returns can the outer loop end with its 11.
    at_idle([&] {
        order.push_back("inner starts");
        // Ending the outer loop first must not end the inner one.
        at_idle([&] { wm().end_modal(outer, 11); });
        at_idle([&] { wm().end_modal(inner, 22); });
        inner_result = wm().run_modal(inner);
        order.push_back("inner ended");
    });
    const USHORT outer_result = wm().run_modal(outer);
    order.push_back("outer ended");
    EXPECT_EQ(inner_result, 22);
    EXPECT_EQ(outer_result, 11);
    EXPECT_EQ(order, (std::vector<std::string>{"inner starts", "inner ended", "outer ended"}));
    EXPECT_TRUE(wm().find(frame));
}

TEST_F(MessageLoopTest, QuitInsideAModalLoopEndsItAndReachesTheLoopOutside) {
    HWND client = 0;
    create_frame(FCF_TITLEBAR, Rect{10, 10, 300, 200}, &client);
    pump();
    CreateWindowParams p;
    p.class_name = "TestClient";
    p.rect = Rect{20, 20, 50, 50};
    const HWND box = wm().create_window(std::move(p));
    // The quit is posted from within the modal loop, which gives up with DID_ERROR although nobody
    // called end_modal. The message must stay available, or the get_message below would not see it
    // and the outer loop would go on.
    at_idle([&] { wm().post(client, WM_QUIT, 0, 0); });
    EXPECT_EQ(wm().run_modal(box), DID_ERROR);
    QMSG msg{};
    EXPECT_FALSE(wm().get_message(msg));
    EXPECT_EQ(msg.msg, WM_QUIT);
    EXPECT_EQ(msg.hwnd, client);
}

// A driver that blocks: it hands out one batch of input per wait.
class BlockingDriver final : public ScreenDriver {
  public:
    BlockingDriver() : ScreenDriver(Size{320, 240}) {}
    // Each inner vector is the input of one wait, taken from the front.
    std::deque<std::vector<InputEvent>> batches;
    int waits = 0;
    int polls = 0;
    void present_screen(const gfx::Framebuffer&, const gfx::Region&) override {}
    // Polling hands over nothing and is only counted, so the key can arrive through wait_events
    // alone.
    void poll_events(std::vector<InputEvent>&) override { ++polls; }
    void wait_events(std::vector<InputEvent>& out) override {
        ++waits;
        // With the batches used up, a further wait still returns with an event, so a loop that
        // misses its quit gets a close request rather than nothing.
        if (batches.empty()) {
            out.push_back(InputEvent{InputKind::HostClose});
            return;
        }
        for (const auto& e : batches.front())
            out.push_back(e);
        batches.pop_front();
    }
    void wake() override {}
    void set_title(std::string_view) override {}
    void set_icon(const IconImage*) override {}
    void set_cursor(CursorShape) override {}
    bool blocks() const override { return true; }
};

// A window procedure is a plain function with no object of its own, so it gets the manager from
// WindowManager::current(). Any character posts the quit; the rest, painting included, takes the
// default handling.
MRESULT quit_on_char(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WindowManager* wm = WindowManager::current();
    if (msg == WM_CHAR) {
        wm->post(hwnd, WM_QUIT, 0, 0);
        return 1;
    }
    return wm->default_window_proc(hwnd, msg, mp1, mp2);
}

TEST(BlockingWait, AnIdleLoopWaitsInTheDriverInsteadOfSpinning) {
    std::string error;
    auto font = gfx::Font::system("", &error);
    ASSERT_TRUE(font) << error;
    auto owned = std::make_unique<BlockingDriver>();
    // Ownership moves into the manager below, so this pointer is kept for reading the counters,
    // and only while wm lives.
    BlockingDriver* driver = owned.get();
    InputEvent key{InputKind::Key};
    key.ch = 'q';
    driver->batches.push_back({key});
    WindowManager wm(std::move(font), std::move(owned), res::ResourceTable{});
    controls::register_builtin_classes(wm);
    wm.classes().add(WindowClass{"Quitter", quit_on_char, 0, 0, false});
    CreateWindowParams p;
    p.class_name = "Quitter";
    p.style = WS_VISIBLE;
    p.rect = Rect{0, 0, 100, 100};
    const HWND w = wm.create_window(std::move(p));
    // The key event names no window, so it depends on the focus to reach quit_on_char.
    ASSERT_TRUE(wm.activation().set_focus(w));
    QMSG msg{};
    int dispatched = 0;
    while (wm.get_message(msg)) {
        wm.dispatch(msg);
        ++dispatched;
    }
    // Everything is painted before the first wait; the key ends the loop.
    EXPECT_EQ(driver->waits, 1);
    // A loop that spun while idle would drive this count up; the bound leaves room for a poll or
    // two around the painting and the wait.
    EXPECT_LE(driver->polls, 2);
    EXPECT_EQ(msg.msg, WM_QUIT);
    EXPECT_GE(dispatched, 2);  // the desktop's and the window's paint, then the key
}

}  // namespace
}  // namespace vwm::test
