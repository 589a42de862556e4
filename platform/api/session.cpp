#include "api/session.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "api/open_file_limit.h"
#include "api/signal_exit.h"
#include "automation/input_recorder.h"
#include "automation/same_file.h"
#include "base/message_quote.h"
#include "base/report.h"
#include "controls/controls.h"
#include "core/tracer.h"
#include "drivers/create_driver.h"
#include "resources/embedded_resources.h"

namespace vwm {
namespace {

// The window manager as an input script sees it.
class ScriptHost final : public AutomationHost {
  public:
    explicit ScriptHost(WindowManager& wm) : wm_(wm) {}
    void inject(const InputEvent& event) override { wm_.input().handle(event); }
    bool screenshot(const std::string& path, std::string* err) override {
        return wm_.write_screenshot(path, err);
    }
    bool dump(const std::string& path, std::string* err) override { return wm_.write_dump(path, err); }

  private:
    WindowManager& wm_;
};

// The system font for a screen of `dpi`: the one VWM_FONT names at the
// size it names, else the default made for that resolution (12 px at 96).
std::unique_ptr<gfx::Font> font_for_dpi(const Settings& settings, int dpi, std::string* error) {
    if (!settings.font && dpi != 96) {
        const int pixels =
            std::clamp(static_cast<int>(std::lround(gfx::Font::kDefaultPixelSize * dpi / 96.0)),
                       gfx::Font::kMinPixelSize, gfx::Font::kMaxPixelSize);
        if (auto scaled = gfx::Font::load(gfx::Font::kDefaultPattern, pixels, error))
            return scaled;
    }
    return gfx::Font::system(settings.font.value_or(""), error);
}

// The system font for the display's resolution, checked before any window
// exists: a bad VWM_FONT ends the process; nullptr after one line on
// standard error.
std::unique_ptr<gfx::Font> load_system_font(const Settings& settings, int dpi) {
    std::string error;
    auto font = font_for_dpi(settings, dpi, &error);
    if (font)
        return font;
    if (settings.font) {
        report("VWM_FONT=" + message_quote(*settings.font) + ": " + error +
               " (expected an installed font as a fontconfig pattern, e.g. \"DejaVu Sans:pixelsize=13\")");
    } else {
        report("no usable system font (" + error + "); set VWM_FONT to a font pattern that is installed");
    }
    return nullptr;
}

// Ends the process (status 2) when `output`, which is about to be opened for
// writing, is the input script itself.
void refuse_overwriting_script(const char* setting, const std::optional<std::string>& output,
                               const std::optional<std::string>& script) {
    if (output && script && same_file(*output, *script)) {
        report(std::string(setting) + "=" + message_quote(*output) + " is the input script VWM_SCRIPT=" +
               message_quote(*script) + " itself; it would be overwritten");
        _exit(2);
    }
}

}  // namespace

Session& Session::get() {
    static Session session;
    return session;
}

Session::Session() {
    std::string error;
    auto parsed = parse_settings(process_environment(), &error);
    if (!parsed) {
        report(error);
        _exit(2);
    }
    settings_ = std::move(*parsed);
    if (!ensure_open_file_room(&error)) {
        report(error);
        _exit(2);
    }
    failures_ = FailurePlan(settings_.fail);
    // Opening the trace or the recording truncates it: neither may be the script.
    refuse_overwriting_script("VWM_TRACE", settings_.trace, settings_.script);
    refuse_overwriting_script("VWM_RECORD", settings_.record, settings_.script);
    if (settings_.trace && !Tracer::instance().open(*settings_.trace, &error)) {
        report(error);
        _exit(2);
    }
    install_signal_exit();
    // A script, or the headless driver's empty one, must end by itself.
    if (settings_.script || settings_.driver == DriverKind::Headless)
        idle_watch_.enable();
}

void Session::end_without_idle() {
    report(idle_watch_.why() + ": the application never waits for input, so " +
           (script_ ? "input script " + script_->file() + " cannot go on" : "nothing can end the run"));
    exit_now(3);
}

void Session::exit_now(int status) {
    Tracer::instance().flush();
    if (recorder_)
        recorder_->flush();
    // Said on standard error: whoever relies on the trace knows it is
    // incomplete. A lost display keeps its own status.
    if (Tracer::instance().failed() && status != kDisplayLostStatus)
        status = 2;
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
            report("lost the connection to the display (" + why + "); ending with status " +
                   std::to_string(kDisplayLostStatus));
            exit_now(kDisplayLostStatus);
        },
        &error,
        [this] {
            // Nothing of the application can be shown again: as good as a lost display.
            report("the main window was destroyed by another program; ending with status " +
                   std::to_string(kDisplayLostStatus));
            exit_now(kDisplayLostStatus);
        });
    if (!driver) {
        report(error);
        exit_now(2);
    }
    // The whole script is checked before any window exists.
    if (settings_.script) {
        auto script = load_input_script(*settings_.script, driver->screen_size(), &error);
        if (!script) {
            report(error);
            exit_now(2);
        }
        script_ = std::make_unique<ScriptRunner>(std::move(*script));
    }
    // The font is made once the display is asked for its first window, so
    // that the host's answer comes while the fonts are read; for the
    // display's resolution (VWM_FONT still decides).
    auto font = load_system_font(settings_, driver->dpi());
    if (!font)
        exit_now(2);
    // The person's input, as a script that reproduces the run.
    if (settings_.record) {
        recorder_ = InputRecorder::open(*settings_.record, driver->screen_size(), &error);
        if (!recorder_) {
            report("VWM_RECORD: " + error);
            exit_now(2);
        }
    }
    wm_ = std::make_unique<WindowManager>(std::move(font), std::move(driver), res::embedded_resources());
    wm_->set_font_source([this](int dpi) {
        std::string why;
        return settings_.font ? nullptr : font_for_dpi(settings_, dpi, &why);
    });
    if (recorder_)
        wm_->input().set_observer([this](const InputEvent& e) { recorder_->record(e); });
    controls::register_builtin_classes(*wm_);
    host_ = std::make_unique<ScriptHost>(*wm_);
    wm_->set_idle_handler([this] { return run_idle_step(); });
    return true;
}

void Session::destroy_windows() {
    if (!wm_)
        return;
    for (HWND top : wm_->tree().top_level_windows())
        wm_->destroy_window(top);
}

void Session::close() {
    accessibility_.reset();
    destroy_windows();
    host_.reset();
    wm_.reset();
    script_.reset();
    if (recorder_)
        recorder_->flush();
}

bool Session::run_idle_step() {
    // Screen readers see the windows that are the host's own. The bridge
    // starts at the first idle, once the first frame has gone to the host.
    if (!accessibility_started_ && wm_->hosts_top_levels()) {
        accessibility_started_ = true;
        accessibility_ = start_accessibility(*wm_);
    }
    idle_watch_.idle();
    if (script_) {
        switch (script_->run_next(*host_)) {
            case ScriptRunner::Step::Ran:
                idle_watch_.idle();  // a long screenshot is no time without idle
                return true;
            case ScriptRunner::Step::Failed:
                report(script_->error());
                exit_now(2);
            case ScriptRunner::Step::Finished:
                break;
        }
    } else if (wm_->driver().blocks()) {
        return false;  // a person drives it: wait for their input
    }
    report((script_ ? "input script " + script_->file() + " is used up" : std::string("no input script")) +
           ", and the application is idle and still running; ending with status 3");
    exit_now(3);
}

}  // namespace vwm
