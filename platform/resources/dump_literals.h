// Code page 437 bytes shown as a quoted UTF-8 string for dumps.
#pragma once

#include <string>
#include <string_view>

namespace vwm::res {

// Quotes and backslashes are escaped; control characters appear as \xHH.
std::string cp437_literal(std::string_view cp437);

std::string hex8(unsigned value);  // "0F", no prefix
std::string hex16(unsigned value);
std::string hex32(unsigned long value);

}  // namespace vwm::res
