// Input scripts (VWM_SCRIPT): one command a line, run one per idle by the
// ScriptRunner. The whole file is checked before anything runs.
//
//   wait                     use up one idle, inject nothing
//   move X Y                 pointer to (X, Y)
//   press X Y / release X Y  button 1 down / up at (X, Y)
//   click X Y                press and release
//   dblclick X Y             two clicks, the second a double click
//   key CHORD                one key, see key_chord.h
//   type TEXT                the rest of the line, one key per character
//   screenshot FILE.png      the whole screen as PNG
//   dump FILE.json           the window tree as JSON
//   close                    the host's close of the active window
//
// X and Y are screen pixels, origin lower left, inside the screen. A '#' at
// the start of a line or after a blank starts a comment that runs to the
// end of the line (the blanks before it belong to it); `type` text starts
// after its one blank, so a '#' right there is typed. Blank lines are
// ignored, and a UTF-8 byte-order mark in front of the first line too.
// Paths are taken as written, relative to the current directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "display/input_event.h"

namespace vwm {

enum class ScriptCommandKind {
    Wait,
    Move,
    Press,
    Release,
    Click,
    DoubleClick,
    Key,
    Type,
    Screenshot,
    Dump,
    Close,
};

struct ScriptCommand {
    ScriptCommandKind kind = ScriptCommandKind::Wait;
    int line = 0;      // 1-based line in the file, for messages
    Point pos{};       // Move, Press, Release, Click, DoubleClick
    InputEvent key{};  // Key
    std::string text;  // Type: code page 437 bytes; Screenshot, Dump: the path
};

struct InputScript {
    std::string file;  // as given, for messages
    std::vector<ScriptCommand> commands;
};

// Largest script file read; anything longer is refused rather than slurped.
inline constexpr std::size_t kMaxScriptBytes = 16u << 20;

// Parses script text (UTF-8). On the first bad line returns nullopt with
// *error = "FILE:LINE: what is wrong".
std::optional<InputScript> parse_input_script(std::string_view text, std::string_view file, Size screen,
                                              std::string* error);

// Reads and parses a script file; an unreadable file is "FILE: reason".
std::optional<InputScript> load_input_script(const std::string& path, Size screen, std::string* error);

}  // namespace vwm
