// Text from outside (a script line, a setting) shown inside a message: in
// double quotes, with every control byte and every byte that is not part of
// valid UTF-8 written as an escape, so nothing the user's terminal would
// act on reaches it, and cut after a sensible length with "..." so a huge
// line cannot flood the message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vwm {

inline constexpr std::size_t kMessageQuoteMaxChars = 80;

// `"text"` with \\, \", \t, \r, \n, \xNN escapes; at most `max_chars`
// characters of the text are kept, then `..."` follows.
std::string message_quote(std::string_view text, std::size_t max_chars = kMessageQuoteMaxChars);

}  // namespace vwm
