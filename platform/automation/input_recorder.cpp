/*
 * Turns input events into script lines and writes them to a file that stays open for the
 * recorder's lifetime. Events pass through record(), which gets their text from script_line() and
 * either writes it or holds it back. A button 1 press and its release wait in held_ until a later
 * event shows whether they begin a double click. Failed writes only clear ok_, which flush()
 * reports.
 */
#include "automation/input_recorder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "automation/key_chord.h"
#include "base/output_file.h"

namespace vwm {
namespace {

// Scripts name points on the screen; the host's pointer may be beyond it.
std::string point_text(Point p, Size screen) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. On a
    // screen 1024 wide, x = 1030 becomes 1023 and x = -5 becomes 0.
    const int x = std::clamp(p.x, 0, std::max(0, screen.cx - 1));
    const int y = std::clamp(p.y, 0, std::max(0, screen.cy - 1));
    return std::to_string(x) + " " + std::to_string(y);
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& path, Size screen, std::string* error) {
    std::string why;
    const int fd = open_output_file(path, &why);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!file) {
        if (fd >= 0) {
            // Read errno before close(), which may change it. The descriptor is still ours to
            // close because fdopen failed.
            why = std::strerror(errno);
            ::close(fd);
        }
        *error = path + ": " + why;
        return nullptr;
    }
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(file, screen));
    recorder->write("# VANTREL input, recorded on a " + std::to_string(screen.cx) + "x" +
                    std::to_string(screen.cy) + " screen; replay with VWM_DRIVER=headless VWM_SCREEN=" +
                    std::to_string(screen.cx) + "x" + std::to_string(screen.cy) + " VWM_SCRIPT=FILE");
    if (!recorder->flush()) {
        *error = path + ": " + std::strerror(errno);
        // Returning destroys the recorder, whose destructor closes the file.
        return nullptr;
    }
    return recorder;
}

InputRecorder::~InputRecorder() {
    flush();
    std::fclose(file_);
}

std::optional<std::string> InputRecorder::script_line(const InputEvent& e, Size screen) {
    switch (e.kind) {
        case InputKind::MouseMove:
            return "move " + point_text(e.pos, screen);
        case InputKind::ButtonDown:
        case InputKind::ButtonUp:
            if (e.button != 1)
                return "# button " + std::to_string(e.button) + " is not recorded";
            return std::string(e.kind == InputKind::ButtonDown ? "press " : "release ") +
                   point_text(e.pos, screen);
        case InputKind::Key:
            if (const auto chord = format_key_chord(e))
                return "key " + *chord;
            return "# a key with no name in scripts (virtual key " + std::to_string(e.vk) + ", character " +
                   std::to_string(e.ch) + ") is not recorded";
        case InputKind::HostClose:
            return std::string("close");
        default:
            return std::nullopt;
    }
}

void InputRecorder::record(const InputEvent& e) {
    const bool double_press = e.kind == InputKind::ButtonDown && e.button == 1 && e.clicks >= 2;
    // Two held lines are a complete click. With fewer, the press falls through and is recorded as
    // an ordinary one.
    if (double_press && held_.size() == 2) {
        // press, release, and now the second press: one double click.
        held_.clear();
        double_press_ = e.pos;
        return;
    }
    // The release completes the pair, and the line uses the second press's position, not the
    // release's.
    if (double_press_ && e.kind == InputKind::ButtonUp && e.button == 1) {
        write("dblclick " + point_text(*double_press_, screen_));
        double_press_.reset();
        return;
    }
    const auto line = script_line(e, screen_);
    // Dropped events leave held_ alone, so they don't break up a double click.
    if (!line)
        return;
    if (e.kind == InputKind::ButtonDown && e.button == 1) {
        flush_held();
        held_.push_back(*line);
        return;
    }
    if (e.kind == InputKind::ButtonUp && e.button == 1 && held_.size() == 1) {
        held_.push_back(*line);
        return;
    }
    // Held lines go first to keep the order of events.
    flush_held();
    write(*line);
}

void InputRecorder::flush_held() {
    for (const std::string& h : held_)
        write(h);
    held_.clear();
}

void InputRecorder::write(const std::string& line) {
    // Each line reaches the file at once: a run ended by a signal or a lost
    // display still leaves all of its input but a held-back press.
    if (std::fputs((line + "\n").c_str(), file_) < 0 || std::fflush(file_) != 0)
        ok_ = false;
}

// Ends any pairing in progress: a second press arriving afterwards finds held_ empty and is
// recorded as a plain press.
bool InputRecorder::flush() {
    flush_held();
    if (std::fflush(file_) != 0)
        ok_ = false;
    return ok_;
}

}  // namespace vwm
