// What the X driver's tests share: a private X server per suite, a second
// client that looks at the driver's windows from outside, and pumping the
// driver's events until a condition holds. Included by each test file of
// the driver; everything is local to the file that includes it.
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "drivers/x11/x11_driver.h"
#include "support/window_manager_process.h"
#include "support/xvfb_server.h"
#include "support/xvfb_suite.h"

namespace vwm {
namespace {  // NOLINT: each test file has its own copy

namespace change = top_level_change;
constexpr int kScreenW = 1280;
constexpr int kScreenH = 1024;

// Another client of the same server.
class Observer {
  public:
    explicit Observer(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Observer() { xcb_disconnect(c_); }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return root_; }
    bool ok() const { return xcb_connection_has_error(c_) == 0; }

    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t{0};
        std::free(r);
        return a;
    }
    // A property's bytes (8-bit) or cardinals (32-bit); empty if unset.
    std::string text(xcb_window_t w, const char* name) { return property_bytes(w, atom(name)); }
    std::string property_bytes(xcb_window_t w, xcb_atom_t a) {
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
        std::string out;
        if (r != nullptr && r->format == 8)
            out.assign(static_cast<const char*>(xcb_get_property_value(r)),
                       static_cast<std::size_t>(xcb_get_property_value_length(r)));
        std::free(r);
        return out;
    }
    std::vector<std::uint32_t> cards(xcb_window_t w, const char* name) { return cards(w, atom(name)); }
    std::vector<std::uint32_t> cards(xcb_window_t w, xcb_atom_t a) {
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
        std::vector<std::uint32_t> out;
        if (r != nullptr && r->format == 32) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
            out.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return out;
    }
    // Position on the root and size.
    std::optional<XRect> geometry(xcb_window_t w) {
        auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
        std::optional<XRect> out;
        if (g != nullptr && t != nullptr)
            out = XRect{t->dst_x, t->dst_y, g->width, g->height};
        std::free(g);
        std::free(t);
        return out;
    }
    std::optional<xcb_get_window_attributes_reply_t> attributes(xcb_window_t w) {
        auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
        std::optional<xcb_get_window_attributes_reply_t> out;
        if (a != nullptr)
            out = *a;
        std::free(a);
        return out;
    }
    // The window's pixels as 0x00RRGGBB, top row first; a 30-bit screen's
    // channels are cut to their top 8 bits.
    std::vector<std::uint32_t> pixels(xcb_window_t w, const XRect& r, int depth = 24) {
        auto* img = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<std::int16_t>(r.x),
                          static_cast<std::int16_t>(r.y), static_cast<std::uint16_t>(r.width),
                          static_cast<std::uint16_t>(r.height), ~0u),
            nullptr);
        std::vector<std::uint32_t> out;
        if (img != nullptr && xcb_get_image_data_length(img) >= r.width * r.height * 4) {
            const auto* p = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(img));
            for (int i = 0; i < r.width * r.height; ++i) {
                out.push_back(depth == 30 ? (((p[i] >> 22) & 0xFF) << 16) | (((p[i] >> 12) & 0xFF) << 8) |
                                                ((p[i] >> 2) & 0xFF)
                                          : p[i] & 0x00FFFFFFu);
            }
        }
        std::free(img);
        return out;
    }
    xcb_window_t focus() {
        auto* f = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t w = f ? f->focus : 0;
        std::free(f);
        return w;
    }
    // Grabs and at once releases the pointer (or keyboard); the status says
    // whether another client holds it.
    std::uint8_t try_grab_pointer() {
        auto* r =
            xcb_grab_pointer_reply(c_,
                                   xcb_grab_pointer(c_, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                    XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                   nullptr);
        const std::uint8_t status = r ? r->status : 0xFF;
        std::free(r);
        xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        return status;
    }
    // Whether another client holds the keyboard, asked without ever taking
    // it (which would refuse that client's own tries meanwhile): on an
    // unmapped window the server answers "already grabbed" or "not viewable".
    bool keyboard_held_elsewhere() {
        if (unmapped_ == 0) {
            unmapped_ = xcb_generate_id(c_);
            xcb_create_window(c_, XCB_COPY_FROM_PARENT, unmapped_, root_, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        auto* r = xcb_grab_keyboard_reply(
            c_,
            xcb_grab_keyboard(c_, 0, unmapped_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool held = r != nullptr && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        std::free(r);
        return held;
    }
    std::uint8_t try_grab_keyboard() {
        auto* r = xcb_grab_keyboard_reply(
            c_, xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const std::uint8_t status = r ? r->status : 0xFF;
        std::free(r);
        xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        return status;
    }
    void configure(xcb_window_t w, std::uint16_t mask, std::vector<std::uint32_t> values) {
        xcb_configure_window(c_, w, mask, values.data());
        sync();
    }
    void client_message(xcb_window_t w, xcb_atom_t type, std::vector<std::uint32_t> data) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = w;
        m.type = type;
        for (std::size_t i = 0; i < data.size() && i < 5; ++i)
            m.data.data32[i] = data[i];
        xcb_send_event(c_, 0, w, 0, reinterpret_cast<const char*>(&m));
        sync();
    }
    void key(xcb_window_t w, xcb_keycode_t code) {
        for (const std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
            xcb_key_press_event_t k{};
            k.response_type = type;
            k.detail = code;
            k.root = root_;
            k.event = w;
            k.same_screen = 1;
            xcb_send_event(c_, 1, w, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&k));
        }
        sync();
    }
    // A plain window of this client's, mapped at `r`.
    xcb_window_t window(const XRect& r, bool override_redirect = true) {
        const xcb_window_t w = xcb_generate_id(c_);
        const std::uint32_t values[] = {0x00FF00FFu, override_redirect ? 1u : 0u};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, static_cast<std::int16_t>(r.x),
                          static_cast<std::int16_t>(r.y), static_cast<std::uint16_t>(r.width),
                          static_cast<std::uint16_t>(r.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c_, w);
        sync();
        return w;
    }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_window_t unmapped_ = 0;
};

inline TopLevelState frame(HWND hwnd, Rect rect) {
    TopLevelState s;
    s.hwnd = hwnd;
    s.role = TopLevelRole::Frame;
    s.rect = rect;
    s.visible = true;
    s.in_task_list = true;
    s.title = "VANTREL Version 1.0  ";
    return s;
}

// How long a wait for the server, a manager or a tool gives up after: long
// enough for a loaded two-core machine running the sanitizer build.
constexpr auto kPatience = std::chrono::seconds(30);

// Runs the driver's event handling until `done` holds for what came in, or
// kPatience passes; returns everything that came in.
inline std::vector<InputEvent> pump(X11Driver& d,
                                    const std::function<bool(const std::vector<InputEvent>&)>& done) {
    std::vector<InputEvent> events;
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (!done(events) && std::chrono::steady_clock::now() < give_up) {
        d.poll_events(events);
        if (!done(events))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return events;
}
// Lets the driver handle what the server sends for a short while.
inline std::vector<InputEvent> settle(X11Driver& d, int rounds = 40) {
    int n = 0;
    return pump(d, [&](const std::vector<InputEvent>&) { return ++n > rounds; });
}
inline bool has(const std::vector<InputEvent>& events, InputKind kind) {
    return std::any_of(events.begin(), events.end(), [&](const InputEvent& e) { return e.kind == kind; });
}
inline std::function<bool(const std::vector<InputEvent>&)> got(InputKind kind) {
    return [kind](const std::vector<InputEvent>& events) { return has(events, kind); };
}

inline int run_xdotool(const std::string& display, const std::string& args) {
    return std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str());
}

class X11DriverTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = testing::start_suite_server(kScreenW, kScreenH); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_)
            GTEST_SKIP() << "Xvfb is not available";
        std::string error;
        X11Driver::Options options;
        options.display = server_->display().c_str();
        adjust(options);
        driver_ = X11Driver::open(
            options, [this](const std::string&) { ++lost_; }, &error);
        ASSERT_TRUE(driver_) << error;
        observer_ = std::make_unique<Observer>(server_->display());
        ASSERT_TRUE(observer_->ok());
    }
    void TearDown() override {
        driver_.reset();
        observer_.reset();
    }

    xcb_window_t show(const TopLevelState& s) {
        driver_->top_level_changed(s, change::Created | change::Shown);
        driver_->sync();
        settle(*driver_, 10);
        return driver_->x_window(s.hwnd);
    }

    // What a suite changes in how the driver is opened.
    virtual void adjust(X11Driver::Options& options) { (void)options; }

    static inline std::unique_ptr<testing::XvfbServer> server_;
    std::unique_ptr<X11Driver> driver_;
    std::unique_ptr<Observer> observer_;
    int lost_ = 0;
};

// Under a real window manager: it reparents our windows, places them,
// iconifies, restores and closes them.
class X11DriverManagedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing::XvfbServer::available() || !testing::WindowManagerProcess::available())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
        std::string error;
        ASSERT_TRUE(server_.start(kScreenW, kScreenH, &error)) << error;
        observer_ = std::make_unique<Observer>(server_.display());
        ASSERT_TRUE(manager_.start(server_.display(), &error)) << error;
        X11Driver::Options options;
        options.display = server_.display().c_str();
        driver_ = X11Driver::open(options, {}, &error);
        ASSERT_TRUE(driver_) << error;
        ASSERT_TRUE(driver_->window_manager_running());
    }
    void TearDown() override {
        driver_.reset();
        observer_.reset();
        manager_.stop();
    }
    // Waits until the manager has taken the window in (reparented it).
    xcb_window_t managed(const TopLevelState& s) {
        driver_->top_level_changed(s, change::Created | change::Shown);
        const xcb_window_t w = driver_->x_window(s.hwnd);
        // 0 until the server has seen the window, the root until the manager took it.
        wait_for([&] { return parent(w) != 0 && parent(w) != observer_->root(); });
        settle(*driver_, 10);
        return w;
    }
    xcb_window_t parent(xcb_window_t w) {
        auto* t = xcb_query_tree_reply(observer_->get(), xcb_query_tree(observer_->get(), w), nullptr);
        const xcb_window_t p = t ? t->parent : 0;
        std::free(t);
        return p;
    }
    // Pumps the driver's events until `condition` holds or kPatience passes.
    bool wait_for(const std::function<bool()>& condition) {
        pump(*driver_, [&](const std::vector<InputEvent>&) { return condition(); });
        return condition();
    }

    testing::XvfbServer server_;
    testing::WindowManagerProcess manager_;
    std::unique_ptr<Observer> observer_;
    std::unique_ptr<X11Driver> driver_;
};

}  // namespace
}  // namespace vwm
