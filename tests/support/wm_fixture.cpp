/*
 * Builds a WindowManager from a font, a driver and resources, then drives it from a queue of
 * actions that its idle handler takes one at a time. The input helpers only queue closures; when
 * one runs, inject() stamps the event from a test clock and hands it straight to the window
 * manager's input, not through the driver. A window procedure has no pointer to the fixture, so
 * logging_proc finds it through the static current_ and picks a handler by class name. One of the
 * start() overloads must succeed before anything that uses wm_.
 */
#include "support/wm_fixture.h"

#include "automation/key_chord.h"
#include "controls/controls.h"
#include "gfx/font.h"
#include "resources/embedded_resources.h"

namespace vwm::test {

// Uses ADD_FAILURE because ASSERT_TRUE can't be used in a function that returns a value. Without a
// font, *driver is left as it was.
std::unique_ptr<WindowManager> headless_window_manager(Size screen, res::ResourceTable resources,
                                                       HeadlessDriver** driver) {
    std::string error;
    auto font = gfx::Font::system("", &error);
    if (!font) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    auto headless = std::make_unique<HeadlessDriver>(screen);
    // Taken before the move below gives the driver to the window manager, which owns it from then
    // on; the pointer is good only as long as that window manager.
    if (driver)
        *driver = headless.get();
    auto wm = std::make_unique<WindowManager>(std::move(font), std::move(headless), std::move(resources));
    controls::register_builtin_classes(*wm);
    return wm;
}

WmFixture* WmFixture::current_ = nullptr;

void WmFixture::start(Size screen) {
    start(screen, res::embedded_resources());
}

// If the window manager can't be made, ASSERT_TRUE leaves only this function, with no idle handler
// set and current_ untouched.
void WmFixture::start(Size screen, res::ResourceTable resources) {
    wm_ = headless_window_manager(screen, std::move(resources), &driver_);
    ASSERT_TRUE(wm_);
    wm_->set_idle_handler([this] { return run_next_action(); });
    current_ = this;
}

// Makes its own font because headless_window_manager() builds its own driver. driver_ is cleared
// so that no pointer from an earlier start() stays behind.
void WmFixture::start(std::unique_ptr<DisplayDriver> driver, res::ResourceTable resources) {
    std::string error;
    auto font = gfx::Font::system("", &error);
    ASSERT_TRUE(font) << error;
    wm_ = std::make_unique<WindowManager>(std::move(font), std::move(driver), std::move(resources));
    controls::register_builtin_classes(*wm_);
    driver_ = nullptr;
    wm_->set_idle_handler([this] { return run_next_action(); });
    current_ = this;
}

// The event's own time doesn't matter: inject() overwrites it on delivery.
void WmFixture::input(InputEvent e) {
    at_idle([this, e] { inject(e); });
}

void WmFixture::TearDown() {
    stop();
}

// Also drops actions that never ran. The log, the handlers and the clock are kept, so a second
// window manager in the same test adds to the same log. Calling it again, as TearDown() does after
// a test's own stop(), does nothing more.
void WmFixture::stop() {
    wm_.reset();
    driver_ = nullptr;
    actions_.clear();
    current_ = nullptr;
}

void WmFixture::at_idle(std::function<void()> action) {
    actions_.push_back(std::move(action));
}

// Runs one action per idle, so the window manager handles what one action caused before the next
// begins. False tells it that nothing is left.
bool WmFixture::run_next_action() {
    if (actions_.empty())
        return false;
    auto action = std::move(actions_.front());
    // Removed before it runs, so an action may queue more actions or call pump() without meeting
    // itself in the queue.
    actions_.pop_front();
    action();
    return true;
}

// Each event comes 10 after the one before, so times always grow. From a clock of 1000, a click()
// adds 1000 and gives button down at 2010 and up at 2020.
void WmFixture::inject(InputEvent e) {
    clock_ += 10;
    e.time = clock_;
    wm_->input().handle(e);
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

// The two downs are only 20 apart. The second says clicks = 2 itself, since the event goes
// directly to the input handler with no driver in between to count it.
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

// Parsed at the call, not at idle, so a bad chord fails where the test wrote it and queues
// nothing.
void WmFixture::key(const std::string& chord) {
    std::string error;
    auto e = parse_key_chord(chord, &error);
    ASSERT_TRUE(e) << chord << ": " << error;
    at_idle([this, ev = *e] { inject(ev); });
}

void WmFixture::run() {
    QMSG msg{};
    while (wm_->get_message(msg))
        wm_->dispatch(msg);
}

void WmFixture::pump() {
    // Run with no actions: the loop ends at the first idle.
    auto saved = std::move(actions_);
    // A moved-from deque has no guaranteed content, so it is emptied explicitly.
    actions_.clear();
    run();
    actions_ = std::move(saved);
}

// Logs before it asks the handler, so messages a handler answers are in the log too. A handler
// that returns false, an empty handler or an unknown window leads to the default procedure.
MRESULT WmFixture::logging_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    WmFixture* self = current_;
    if (!self)
        return 0;
    self->log_.add("msg", {hwnd, msg, mp1, mp2});
    const Window* w = self->wm_->find(hwnd);
    if (w && w->cls) {
        auto it = self->handlers_.find(w->cls->name);
        MRESULT result = 0;
        if (it != self->handlers_.end() && it->second && it->second(hwnd, msg, mp1, mp2, &result))
            return result;
    }
    return self->wm_->default_window_proc(hwnd, msg, mp1, mp2);
}

// An empty handler is stored as well and means default answers only. Registering a name again
// replaces its handler.
void WmFixture::register_logging_class(const std::string& name, ULONG class_style, Handler handler) {
    wm_->classes().add(WindowClass{name, logging_proc, class_style, 0, false});
    handlers_[name] = std::move(handler);
}

// Call it before create_frame(), which registers a plain "TestClient" without this painting when
// it finds none.
void WmFixture::register_test_client(Handler first) {
    register_logging_class(
        "TestClient", CS_SIZEREDRAW | CS_CLIPCHILDREN,
        [this, first = std::move(first)](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
            if (first && first(hwnd, msg, mp1, mp2, result))
                return true;
            if (msg != WM_PAINT)
                return false;
            paint_background(hwnd);
            *result = 0;
            return true;
        });
}

RECTL WmFixture::paint_background(HWND hwnd) {
    RECTL r{};
    const HPS hps = wm_->painting().begin_paint(hwnd, &r);
    wm_->painting().fill_rect(hps, r, CLR_BACKGROUND);
    wm_->painting().end_paint(hps);
    return r;
}

// Placed, raised, shown and activated in one call, after creation. When creation fails this
// returns 0 and skips the placing.
HWND WmFixture::create_frame(ULONG frame_flags, Rect rect, HWND* client, const std::string& title) {
    if (!wm_->classes().find("TestClient"))
        register_logging_class("TestClient", CS_SIZEREDRAW | CS_CLIPCHILDREN);
    HWND c = 0;
    const HWND frame =
        controls::create_std_window(*wm_, HWND_DESKTOP, 0, frame_flags, "TestClient", title, 0, 0, 100, &c);
    if (frame) {
        controls::set_window_pos(*wm_, frame, HWND_TOP, rect,
                                 SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    }
    if (client)
        *client = c;
    return frame;
}

Point WmFixture::centre_of(HWND hwnd) const {
    const Rect r = wm_->tree().screen_rect(hwnd);
    return Point{r.x + r.cx / 2, r.y + r.cy / 2};
}

std::vector<HWND> WmFixture::top_level_windows_of(std::string_view class_name) {
    std::vector<HWND> out;
    for (HWND h : wm_->tree().top_level_windows()) {
        const Window* w = wm_->find(h);
        if (w && w->cls && w->cls->name == class_name)
            out.push_back(h);
    }
    return out;
}

// Walks the tree with its own stack instead of recursion. Children are copied onto it because
// their parent entry is gone by the next round.
nlohmann::ordered_json WmFixture::dump_entry(HWND hwnd) {
    std::vector<nlohmann::ordered_json> stack{wm_->dump()["desktop"]};
    while (!stack.empty()) {
        nlohmann::ordered_json e = std::move(stack.back());
        stack.pop_back();
        if (e["hwnd"] == hwnd)
            return e;
        for (auto& c : e["children"])
            stack.push_back(c);
    }
    return {};
}

std::vector<Entry> with_message(const std::vector<Entry>& entries, USHORT msg) {
    std::vector<Entry> out;
    for (const Entry& e : entries) {
        // logging_proc stores hwnd, msg, mp1, mp2 in that order, so field 1 is the message. The
        // size check passes over shorter entries.
        if (e.fields.size() > 1 && e.fields[1] == Value(msg))
            out.push_back(e);
    }
    return out;
}

}  // namespace vwm::test
