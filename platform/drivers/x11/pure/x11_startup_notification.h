// Startup notification: the launcher names the launch in DESKTOP_STARTUP_ID
// and shows a busy pointer or a taskbar entry until the program says, once
// its main window is shown, that the launch is complete. Pure: the driver
// sends what these give as client messages to the root.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vwm {

// An identifier as it may be used: not empty, at most 1024 bytes, UTF-8
// without control characters. Anything else is ignored.
bool valid_startup_id(std::string_view id);

// The "remove" message that ends the launch `id`, its value quoted where it
// must be, with its closing zero byte.
std::string startup_remove_message(std::string_view id);

// A message cut into the 20-byte pieces of client messages, the last one
// padded with zero bytes.
std::vector<std::array<char, 20>> startup_message_pieces(std::string_view message);

// The X time of the click or key that started the launch, which launchers
// put after "_TIME" in the identifier.
std::optional<std::uint32_t> startup_time(std::string_view id);

}  // namespace vwm
