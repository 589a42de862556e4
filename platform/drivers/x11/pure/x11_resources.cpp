/*
 * Scans the resource text line by line for one key and turns its value into whole dots per inch. A
 * later matching line replaces the earlier result, even with nothing when its value is unusable.
 */
#include "drivers/x11/pure/x11_resources.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace vwm {
namespace {

constexpr int kMinDpi = 24;
constexpr int kMaxDpi = 960;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<int> xft_dpi(std::string_view resources) {
    std::optional<int> found;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // The newline goes with its line; a last line without one empties the text, which ends the
        // loop.
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "Xft.dpi")
            continue;
        // A resource file may give a fraction ("96.0"); the last setting wins.
        const std::string value(trim(line.substr(colon + 1)));
        char* rest = nullptr;
        const double dpi = std::strtod(value.c_str(), &rest);
        // strtod stops at the first character it cannot use, so "96dpi" fails the test on rest.
        // NaN compares false with both limits, which is why isfinite is asked too.
        if (value.empty() || rest == nullptr || *rest != '\0' || !std::isfinite(dpi) || dpi < kMinDpi ||
            dpi > kMaxDpi) {
            found.reset();
            continue;
        }
        found = static_cast<int>(std::lround(dpi));
    }
    return found;
}

}  // namespace vwm
