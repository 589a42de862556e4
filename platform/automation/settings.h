// The platform's settings, read from the environment (VWM_*). The parser
// takes a lookup function so that callers and tests choose the source.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/failure_plan.h"
#include "base/geometry.h"

namespace vwm {

enum class DriverKind { X11, Wayland, Sdl, Headless };

inline constexpr Size kDefaultScreen{1024, 768};
inline constexpr int kMinScreenSide = 64;
inline constexpr int kMaxScreenSide = 16384;
inline constexpr int kMaxScale = 8;

struct Settings {
    // VWM_DRIVER. Unset: sdl when VWM_SCREEN or VWM_SCALE describe an
    // emulated screen, wayland when only WAYLAND_DISPLAY is set, x11
    // otherwise (only X lets a client place its windows).
    DriverKind driver = DriverKind::X11;
    Size screen = kDefaultScreen;       // VWM_SCREEN; the x11 driver uses the real screen
    std::optional<int> scale;           // VWM_SCALE; unset: the driver picks
    std::optional<std::string> font;    // VWM_FONT, a font pattern
    std::optional<std::string> script;  // VWM_SCRIPT, a path
    std::optional<std::string> trace;   // VWM_TRACE, a path
    std::optional<std::string> record;  // VWM_RECORD, a path: the input written as a script
    std::vector<FailRule> fail;         // VWM_FAIL
    bool grab_keyboard = false;         // VWM_GRAB=1
};

// Returns the value of an environment variable, or nullopt when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

EnvLookup process_environment();
EnvLookup map_environment(std::map<std::string, std::string> values);

// Reads every VWM_* setting. A variable that is unset or empty takes its
// default. On a bad value returns nullopt and sets *error to one line naming
// the variable, the value and what is accepted (no program-name prefix).
std::optional<Settings> parse_settings(const EnvLookup& env, std::string* error);

// The pieces, for callers that read one setting alone.
std::optional<Size> parse_screen_size(std::string_view text, std::string* error);
std::optional<std::vector<FailRule>> parse_fail_list(std::string_view text, std::string* error);

}  // namespace vwm
