#include "support/wm_fixture.h"

#include "automation/key_chord.h"
#include "controls/controls.h"
#include "gfx/font.h"
#include "resources/embedded_resources.h"

namespace vwm::test {

WmFixture* WmFixture::current_ = nullptr;

void WmFixture::start(Size screen) { start(screen, res::embedded_resources()); }

void WmFixture::start(Size screen, res::ResourceTable resources) {
    std::string error;
    auto font = gfx::Font::system("", &error);
    ASSERT_TRUE(font) << error;
    auto driver = std::make_unique<HeadlessDriver>();
    driver_ = driver.get();
    wm_ = std::make_unique<WindowManager>(screen, std::move(font), std::move(driver), std::move(resources));
    controls::register_builtin_classes(*wm_);
    wm_->set_idle_handler([this] { return run_next_action(); });
    current_ = this;
}

void WmFixture::TearDown() {
    wm_.reset();
    current_ = nullptr;
}

void WmFixture::at_idle(std::function<void()> action) { actions_.push_back(std::move(action)); }

bool WmFixture::run_next_action() {
    if (actions_.empty()) return false;
    auto action = std::move(actions_.front());
    actions_.pop_front();
    action();
    return true;
}

void WmFixture::inject(InputEvent e) {
    clock_ += 10;
    e.time = clock_;
    wm_->handle_input(e);
}

void WmFixture::press(int x, int y) {
    at_idle([this, x, y] {
        clock_ += 1000;  // separate presses never pair up into a double click
        inject(InputEvent{InputKind::ButtonDown, Point{x, y}});
    });
}

void WmFixture::release(int x, int y) {
    at_idle([this, x, y] { inject(InputEvent{InputKind::ButtonUp, Point{x, y}}); });
}

void WmFixture::move(int x, int y) {
    at_idle([this, x, y] { inject(InputEvent{InputKind::MouseMove, Point{x, y}}); });
}

void WmFixture::click(int x, int y) {
    at_idle([this, x, y] {
        clock_ += 1000;
        inject(InputEvent{InputKind::ButtonDown, Point{x, y}});
        inject(InputEvent{InputKind::ButtonUp, Point{x, y}});
    });
}

void WmFixture::double_click(int x, int y) {
    at_idle([this, x, y] {
        clock_ += 1000;
        inject(InputEvent{InputKind::ButtonDown, Point{x, y}});
        inject(InputEvent{InputKind::ButtonUp, Point{x, y}});
        InputEvent second{InputKind::ButtonDown, Point{x, y}};
        second.clicks = 2;
        inject(second);
        inject(InputEvent{InputKind::ButtonUp, Point{x, y}});
    });
}

void WmFixture::key(const std::string& chord) {
    std::string error;
    auto e = parse_key_chord(chord, &error);
    ASSERT_TRUE(e) << chord << ": " << error;
    at_idle([this, ev = *e] { inject(ev); });
}

void WmFixture::run() {
    QMSG msg{};
    while (wm_->get_message(msg)) wm_->dispatch(msg);
}

void WmFixture::pump() {
    // Run with no actions: the loop ends at the first idle.
    auto saved = std::move(actions_);
    actions_.clear();
    run();
    actions_ = std::move(saved);
}

MRESULT WmFixture::logging_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WmFixture* self = current_;
    if (!self) return 0;
    self->log_.add("msg", {hwnd, msg, mp1, mp2});
    const Window* w = self->wm_->find(hwnd);
    if (w && w->cls) {
        auto it = self->handlers_.find(w->cls->name);
        MRESULT result = 0;
        if (it != self->handlers_.end() && it->second && it->second(hwnd, msg, mp1, mp2, &result)) return result;
    }
    return self->wm_->default_window_proc(hwnd, msg, mp1, mp2);
}

void WmFixture::register_logging_class(const std::string& name, ULONG class_style, Handler handler) {
    wm_->classes().add(WindowClass{name, logging_proc, class_style, 0, false});
    handlers_[name] = std::move(handler);
}

HWND WmFixture::create_frame(ULONG frame_flags, Rect rect, HWND* client, const std::string& title) {
    if (!wm_->classes().find("TestClient")) register_logging_class("TestClient", CS_SIZEREDRAW | CS_CLIPCHILDREN);
    HWND c = 0;
    const HWND frame = controls::create_std_window(*wm_, HWND_DESKTOP, 0, frame_flags, "TestClient", title, 0, 0,
                                                   100, &c);
    if (frame) {
        controls::set_window_pos(*wm_, frame, HWND_TOP, rect,
                                 SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    }
    if (client) *client = c;
    return frame;
}

Point WmFixture::centre_of(HWND hwnd) const {
    const Rect r = wm_->screen_rect(hwnd);
    return Point{r.x + r.cx / 2, r.y + r.cy / 2};
}

}  // namespace vwm::test
