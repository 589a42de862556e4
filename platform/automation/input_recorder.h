// Recording a person's input as an input script (VWM_RECORD): every
// pointer and key event that reaches the window manager becomes one script
// command, in order, so that the file given back as VWM_SCRIPT to the
// headless driver with the same screen size reproduces the run. A double
// click is written as one `dblclick`; input a script cannot express (other
// buttons, keys without a chord name) is written as a comment.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "display/input_event.h"

namespace vwm {

class InputRecorder {
  public:
    // Opens (truncates) the file and writes a header naming the screen;
    // nullptr with "PATH: reason" in *error when it cannot be written.
    static std::unique_ptr<InputRecorder> open(const std::string& path, Size screen, std::string* error);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void record(const InputEvent& event);
    // Writes out what is held back (the first half of a possible double
    // click) and flushes the file; false after any write failed.
    bool flush();

    // The script line for one event on a screen of that size, or nullopt
    // for what a script does not carry (the host's own moves and focus).
    static std::optional<std::string> script_line(const InputEvent& event, Size screen);

  private:
    InputRecorder(std::FILE* file, Size screen) : file_(file), screen_(screen) {}
    void write(const std::string& line);
    void flush_held();

    std::FILE* file_;
    Size screen_;
    // "press" and "release" lines held until the next event shows whether
    // they begin a double click.
    std::vector<std::string> held_;
    std::optional<Point> double_press_;
    bool ok_ = true;
};

}  // namespace vwm
