// libFuzzer target: the settings parser (VWM_*). The input is the
// environment, one NAME=VALUE a line; the parser accepts it or names the
// bad variable in one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "automation/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::map<std::string, std::string> env;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            env[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
    std::string error;
    const auto settings = vwm::parse_settings(vwm::map_environment(std::move(env)), &error);
    if (!settings && (error.empty() || error.find("VWM_") == std::string::npos))
        std::abort();
    if (settings && (settings->screen.cx < vwm::kMinScreenSide || settings->screen.cy > vwm::kMaxScreenSide))
        std::abort();
    return 0;
}
