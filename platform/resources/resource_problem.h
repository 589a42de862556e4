// How a resource and what is wrong with it are named in messages, the same
// for the window manager's loader and for vrc --dump.
#pragma once

#include <cstdint>
#include <string>

#include "resources/parsed.h"

namespace vwm::res {

// "RT_MENU (3) id 100"; a type without a name is "type (7) id 100".
std::string resource_label(std::uint16_t type, std::uint16_t id);

// "menu template bad at byte 12: <what the reader says>" for RT_MENU,
// "dialog template ..." for RT_DIALOG, "pointer ..." for RT_POINTER.
std::string template_problem(std::uint16_t type, const ParseError& error);

}  // namespace vwm::res
