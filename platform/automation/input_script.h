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
//
// X and Y are screen pixels, origin lower left, inside the screen. Lines
// starting with '#' (after blanks) are comments; blank lines are ignored.
// Paths are taken as written, relative to the current directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "core/input_event.h"

namespace vwm {

enum class ScriptCommandKind { Wait, Move, Press, Release, Click, DoubleClick, Key, Type, Screenshot, Dump };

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
