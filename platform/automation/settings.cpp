/*
 * Builds a Settings value from an environment lookup, checking each variable as it is read. Small
 * parsers turn one text each into a value or an error message, and parse_settings calls them in a
 * fixed order and stops at the first failure. The driver is settled last when it was not named,
 * since the choice depends on whether a screen size or scale was given. The lookup can come from
 * the real process or from a map, and the parsing is the same for both.
 */
#include "automation/settings.h"

#include <cstdlib>
#include <utility>

#include "base/message_quote.h"

namespace vwm {
namespace {

// Digits only (no sign, no spaces), at most `max`; nullopt otherwise.
std::optional<std::uint32_t> parse_decimal(std::string_view text, std::uint32_t max) {
    if (text.empty())
        return std::nullopt;
    // The wider type keeps the next step from overflowing: value is at most max before it is
    // multiplied by ten, and the check after each digit stops longer numbers early.
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > max)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// A value from the environment as a message shows it: escaped and cut.
std::string quoted(std::string_view text) {
    return message_quote(text);
}

std::optional<DriverKind> parse_driver(std::string_view text, std::string* error) {
    if (text == "x11")
        return DriverKind::X11;
    if (text == "wayland")
        return DriverKind::Wayland;
    if (text == "sdl")
        return DriverKind::Sdl;
    if (text == "headless")
        return DriverKind::Headless;
    *error = "VWM_DRIVER=" + quoted(text) + ": expected x11, wayland, sdl or headless";
    return std::nullopt;
}

std::optional<int> parse_scale(std::string_view text, std::string* error) {
    const auto value = parse_decimal(text, kMaxScale);
    // parse_decimal only limits the top of the range, so zero has to be refused here.
    if (!value || *value < 1) {
        *error =
            "VWM_SCALE=" + quoted(text) + ": expected a whole factor from 1 to " + std::to_string(kMaxScale);
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<bool> parse_grab(std::string_view text, std::string* error) {
    if (text == "1")
        return true;
    if (text == "0")
        return false;
    *error = "VWM_GRAB=" + quoted(text) + ": expected 1 (grab the keyboard) or 0";
    return std::nullopt;
}

}  // namespace

EnvLookup process_environment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        // An unset variable must be caught before the std::string is built, which may not be done
        // from a null pointer. A variable set to nothing comes back as an empty string.
        if (value == nullptr)
            return std::nullopt;
        return std::string(value);
    };
}

EnvLookup map_environment(std::map<std::string, std::string> values) {
    // The map is moved into the lambda, so the lookup owns its values and can outlive the caller's
    // map.
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        const auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
}

std::optional<Size> parse_screen_size(std::string_view text, std::string* error) {
    const auto fail = [&]() -> std::optional<Size> {
        *error = "VWM_SCREEN=" + quoted(text) + ": expected WIDTHxHEIGHT, each from " +
                 std::to_string(kMinScreenSide) + " to " + std::to_string(kMaxScreenSide) +
                 " (e.g. 1024x768)";
        return std::nullopt;
    };
    // The split is at the first lower-case x. "1024x768" gives 1024 and 768, while "1024x768x2"
    // leaves "768x2" as the height, which parse_decimal refuses.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return fail();
    const auto width = parse_decimal(text.substr(0, x), kMaxScreenSide);
    const auto height = parse_decimal(text.substr(x + 1), kMaxScreenSide);
    if (!width || !height || *width < kMinScreenSide || *height < kMinScreenSide)
        return fail();
    return Size{static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height)};
}

// Rules come out in the order of the text and repeats are kept. "WinGetMsg@3,WinTerminate" gives
// index 6 with nth 3, then index 10 with nth 0.
std::optional<std::vector<FailRule>> parse_fail_list(std::string_view text, std::string* error) {
    std::vector<FailRule> rules;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::size_t at = item.find('@');
        // Without an @, at is npos and substr yields the whole item. An empty item, as after a
        // trailing comma, gives an empty name that is not in the table, so the list is refused.
        const std::string_view name = item.substr(0, at);
        const auto index = operation_index(name);
        if (!index) {
            *error = "VWM_FAIL: " + quoted(name) +
                     " is not an operation name (expected a comma-separated list of OPERATION or "
                     "OPERATION@N, e.g. WinGetMsg@3,WinTerminate)";
            return std::nullopt;
        }
        // An nth of 0 records that no call number was given; it cannot clash with a written one,
        // because "@0" is refused below.
        FailRule rule{*index, 0};
        if (at != std::string_view::npos) {
            const std::string_view count = item.substr(at + 1);
            const auto nth = parse_decimal(count, 0x7FFFFFFF);
            if (!nth || *nth < 1) {
                *error = "VWM_FAIL: " + quoted(item) +
                         ": the call number after @ must be a whole number from 1 to " +
                         std::to_string(0x7FFFFFFF);
                return std::nullopt;
            }
            rule.nth = *nth;
        }
        rules.push_back(rule);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return rules;
}

// On failure the partly filled settings are discarded and the caller gets only the message. The
// error pointer must be valid.
std::optional<Settings> parse_settings(const EnvLookup& env, std::string* error) {
    Settings settings;
    const auto get = [&](const char* name) -> std::optional<std::string> {
        auto value = env(name);
        // Treating empty as unset here gives every variable the same rule, including the two
        // display variables read further down.
        if (value && value->empty())
            return std::nullopt;
        return value;
    };
    // The text is kept after parsing because the code below must tell a driver that was named from
    // the default in Settings.
    const auto driver_text = get("VWM_DRIVER");
    if (driver_text) {
        const auto driver = parse_driver(*driver_text, error);
        if (!driver)
            return std::nullopt;
        settings.driver = *driver;
    }
    if (const auto v = get("VWM_SCREEN")) {
        const auto screen = parse_screen_size(*v, error);
        if (!screen)
            return std::nullopt;
        settings.screen = *screen;
    }
    if (const auto v = get("VWM_SCALE")) {
        const auto scale = parse_scale(*v, error);
        if (!scale)
            return std::nullopt;
        settings.scale = *scale;
    }
    if (const auto v = get("VWM_GRAB")) {
        const auto grab = parse_grab(*v, error);
        if (!grab)
            return std::nullopt;
        settings.grab_keyboard = *grab;
    }
    if (const auto v = get("VWM_FAIL")) {
        auto rules = parse_fail_list(*v, error);
        if (!rules)
            return std::nullopt;
        settings.fail = std::move(*rules);
    }
    // An emulated screen is the sdl driver's; the native display has its own.
    const bool emulated = get("VWM_SCREEN") || get("VWM_SCALE");
    // An emulated screen outranks the display variables. With VWM_SCALE=2 and only WAYLAND_DISPLAY
    // set, the driver is sdl; without the scale it would be wayland.
    if (!driver_text) {
        const bool wayland_only = get("WAYLAND_DISPLAY") && !get("DISPLAY");
        // Both displays: X stays, because only X lets a client place its
        // windows (the main window is centred).
        settings.driver = emulated ? DriverKind::Sdl : wayland_only ? DriverKind::Wayland : DriverKind::X11;
    } else if ((settings.driver == DriverKind::X11 || settings.driver == DriverKind::Wayland) && emulated) {
        *error = std::string(get("VWM_SCREEN") ? "VWM_SCREEN" : "VWM_SCALE") +
                 " describes an emulated screen, which VWM_DRIVER=" +
                 (settings.driver == DriverKind::X11 ? "x11" : "wayland") +
                 " does not show: the native display "
                 "has the size of the real screen (use VWM_DRIVER=sdl or headless for an emulated one)";
        return std::nullopt;
    }
    // These four are passed on as given; the parser does not check the pattern or open the paths.
    settings.font = get("VWM_FONT");
    settings.script = get("VWM_SCRIPT");
    settings.trace = get("VWM_TRACE");
    settings.record = get("VWM_RECORD");
    return settings;
}

}  // namespace vwm
