// Code page 437, the single-byte character set of every text that crosses
// the window-manager interface and of the compiled resources.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vwm {

char32_t cp437_to_unicode(std::uint8_t byte);
std::optional<std::uint8_t> unicode_to_cp437(char32_t cp);
std::string cp437_to_utf8(std::string_view text);
// Decodes UTF-8 and maps it to code page 437; nullopt if the text is not
// valid UTF-8 or holds a character code page 437 lacks. On failure *bad_index
// (if given) receives the byte offset of the offending character.
std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::size_t* bad_index = nullptr);

}  // namespace vwm
