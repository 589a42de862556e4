#include "api/session.h"

#include <unistd.h>

#include <cstdio>

#include "controls/controls.h"
#include "core/tracer.h"
#include "drivers/create_driver.h"
#include "resources/embedded_resources.h"

namespace vwm {
namespace {

void print_error(const std::string& message) {
    std::fprintf(stderr, "vantrel: %s\n", message.c_str());
}

// The window manager as an input script sees it.
class ScriptHost final : public AutomationHost {
  public:
    explicit ScriptHost(WindowManager& wm) : wm_(wm) {}
    void inject(const InputEvent& event) override { wm_.handle_input(event); }
    bool screenshot(const std::string& path, std::string* err) override {
        return wm_.write_screenshot(path, err);
    }
    bool dump(const std::string& path, std::string* err) override { return wm_.write_dump(path, err); }

  private:
    WindowManager& wm_;
};

}  // namespace

Session& Session::get() {
    static Session session;
    return session;
}

Session::Session() {
    std::string error;
    auto parsed = parse_settings(process_environment(), &error);
    if (!parsed) {
        print_error(error);
        std::fflush(stderr);
        _exit(2);
    }
    settings_ = std::move(*parsed);
    failures_ = FailurePlan(settings_.fail);
    if (settings_.trace && !Tracer::instance().open(*settings_.trace, &error)) {
        print_error(error);
        _exit(2);
    }
}

void Session::exit_now(int status) {
    Tracer::instance().flush();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

bool Session::open() {
    std::string error;
    // The display comes first: the script's coordinates are checked against
    // its screen, and without one nothing can be shown at all.
    auto driver = create_driver(
        settings_,
        [this](const std::string& why) {
            print_error("lost the connection to the display (" + why + "); ending with status " +
                        std::to_string(kDisplayLostStatus));
            exit_now(kDisplayLostStatus);
        },
        &error);
    if (!driver) {
        std::fprintf(stderr, "%s\n", error.c_str());
        exit_now(2);
    }
    // The whole script is checked before any window exists.
    if (settings_.script) {
        auto script = load_input_script(*settings_.script, driver->screen_size(), &error);
        if (!script) {
            std::fprintf(stderr, "%s\n", error.c_str());
            exit_now(2);
        }
        script_ = std::make_unique<ScriptRunner>(std::move(*script));
    }
    auto font = gfx::Font::system(settings_.font.value_or(""), &error);
    if (!font) {
        print_error("no usable system font (" + error +
                    "); set VWM_FONT to a font pattern that is installed");
        return false;
    }
    wm_ = std::make_unique<WindowManager>(std::move(font), std::move(driver), res::embedded_resources());
    controls::register_builtin_classes(*wm_);
    host_ = std::make_unique<ScriptHost>(*wm_);
    wm_->set_idle_handler([this] { return run_idle_step(); });
    return true;
}

void Session::destroy_windows() {
    if (!wm_)
        return;
    for (HWND top : wm_->top_level_windows())
        wm_->destroy_window(top);
}

void Session::close() {
    destroy_windows();
    host_.reset();
    wm_.reset();
    script_.reset();
}

bool Session::run_idle_step() {
    if (script_) {
        switch (script_->run_next(*host_)) {
            case ScriptRunner::Step::Ran:
                return true;
            case ScriptRunner::Step::Failed:
                std::fprintf(stderr, "%s\n", script_->error().c_str());
                exit_now(2);
            case ScriptRunner::Step::Finished:
                break;
        }
    } else if (wm_->driver().blocks()) {
        return false;  // a person drives it: wait for their input
    }
    std::fprintf(stderr, "vantrel: %s, and the application is idle and still running; ending with status 3\n",
                 script_ ? ("input script " + script_->file() + " is used up").c_str() : "no input script");
    exit_now(3);
}

}  // namespace vwm
