// A key listener (a screen reader through the bridge) hears every native key
// before a window does: what it holds waits, with the input behind it, in
// order; what it takes never reaches the window; without it nothing waits.
#include <gtest/gtest.h>

#include "resources/embedded_resources.h"
#include "support/fake_host_driver.h"
#include "support/wm_fixture.h"

namespace vwm::test {
namespace {

class RecordingListener final : public KeyListener {
  public:
    bool hold = true;
    std::vector<std::pair<std::uint64_t, NativeKey>> heard;
    bool hear_key(std::uint64_t ticket, const NativeKey& key, std::uint32_t) override {
        heard.emplace_back(ticket, key);
        return hold;
    }
};

class KeyListenerTest : public WmFixture {
  protected:
    void SetUp() override {
        auto driver = std::make_unique<FakeHostDriver>(Size{1024, 768}, Rect{0, 0, 1024, 768});
        host_ = driver.get();
        start(std::move(driver), res::embedded_resources());
        register_test_client();
        frame_ = create_frame(FCF_TITLEBAR, Rect{100, 100, 400, 300}, &client_);
        pump();
        wm().set_key_listener(&listener_);
    }
    void TearDown() override {
        wm().set_key_listener(nullptr);
        WmFixture::TearDown();
    }
    // A key a native keyboard gives: the character `ch` pressed or released.
    InputEvent key(char ch, bool pressed) {
        InputEvent e{pressed ? InputKind::Key : InputKind::RawKey};
        e.window = frame_;
        e.ch = pressed ? static_cast<std::uint8_t>(ch) : 0;
        e.native.keysym = static_cast<std::uint32_t>(ch);
        e.native.pressed = pressed;
        e.native.text = std::string(1, ch);
        return e;
    }
    // The characters the client received, in order.
    std::string typed() {
        std::string out;
        for (const Entry& e : with_message(log().entries(), WM_CHAR)) {
            for (char ch = 'a'; ch <= 'z'; ++ch) {
                if (e.fields[0] == Value(client_) && e.fields[3] == Value(MPFROM2SHORT(ch, 0)))
                    out += ch;
            }
        }
        return out;
    }
    // Delivers `events` as the host would and lets the window manager look for input once.
    void deliver(std::vector<InputEvent> events) {
        host_->incoming = std::move(events);
        run();
    }

    FakeHostDriver* host_ = nullptr;
    HWND frame_ = 0;
    HWND client_ = 0;
    RecordingListener listener_;
};

TEST_F(KeyListenerTest, HeldKeysAndWhatCameAfterThemWaitInOrderForTheAnswer) {
    deliver({key('a', true), key('a', false), key('b', true)});
    // Each press and release was offered, and nothing reached the window yet.
    ASSERT_EQ(listener_.heard.size(), 3u);
    EXPECT_TRUE(listener_.heard[0].second.pressed);
    EXPECT_FALSE(listener_.heard[1].second.pressed);
    EXPECT_EQ(typed(), "");
    // Answers out of order: b waits for a.
    wm().answer_key(listener_.heard[2].first, false);
    deliver({});
    EXPECT_EQ(typed(), "");
    wm().answer_key(listener_.heard[0].first, false);
    wm().answer_key(listener_.heard[1].first, false);
    deliver({});
    EXPECT_EQ(typed(), "ab");
}

TEST_F(KeyListenerTest, ATakenKeyNeverReachesTheWindow) {
    deliver({key('a', true), key('b', true)});
    ASSERT_EQ(listener_.heard.size(), 2u);
    wm().answer_key(listener_.heard[0].first, true);
    wm().answer_key(listener_.heard[1].first, false);
    // An answer nobody asked for changes nothing.
    wm().answer_key(0, true);
    wm().answer_key(999999, true);
    deliver({});
    EXPECT_EQ(typed(), "b");
}

TEST_F(KeyListenerTest, KeysTheListenerDeclinesAndKeysWithoutANativeKeyGoAtOnce) {
    listener_.hold = false;
    InputEvent scripted{InputKind::Key};  // as an input script types it: no native key
    scripted.window = frame_;
    scripted.ch = 'c';
    deliver({key('a', true), scripted});
    EXPECT_EQ(typed(), "ac");
    EXPECT_EQ(listener_.heard.size(), 1u);
}

TEST_F(KeyListenerTest, AListenerThatGoesLetsEverythingItHeldGoAsNotTaken) {
    deliver({key('a', true), key('b', true)});
    EXPECT_EQ(typed(), "");
    wm().set_key_listener(nullptr);
    deliver({key('c', true)});
    EXPECT_EQ(typed(), "abc");
}

}  // namespace
}  // namespace vwm::test
