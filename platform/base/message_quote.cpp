/*
 * Builds the quoted text in one pass from left to right. Each turn of the loop takes one printable
 * ASCII character, one whole multi-byte UTF-8 character or one byte to escape, and counts it as
 * one towards the limit. A byte that fails the UTF-8 check is escaped alone and decoding starts
 * afresh at the next byte, so a broken sequence does not swallow valid text behind it.
 */
#include "base/message_quote.h"

#include <cstdint>
#include <cstdio>

namespace vwm {
namespace {

// Length of the valid UTF-8 sequence starting at `at` that encodes a
// printable character (no C1 control, no surrogate, no overlong form); 0
// when the byte there does not start one.
std::size_t printable_utf8_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text must be refused before the loop below reads its
    // missing bytes.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    // Indexed by length: the smallest code that needs that many bytes. E0 80 80 decodes to 0,
    // which is below 0x800, so it is refused as overlong.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    if (code >= 0x80 && code <= 0x9F)  // C1 controls: some terminals act on them
        return 0;
    return length;
}

void append_escape(std::string& out, std::uint8_t c) {
    switch (c) {
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\n':
            out += "\\n";
            return;
        default: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
}

}  // namespace

std::string message_quote(std::string_view text, std::size_t max_chars) {
    std::string out = "\"";
    std::size_t chars = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // Tested only while text remains, so a text of exactly max_chars characters gets no "...".
        // An escape such as \x1b counts as one character here although it prints as four.
        if (chars == max_chars)
            return out + "...\"";
        const auto c = static_cast<std::uint8_t>(text[at]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++at;
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++at;
        } else if (const std::size_t length = c >= 0x80 ? printable_utf8_length(text, at) : 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            append_escape(out, c);
            ++at;
        }
        ++chars;
    }
    return out + "\"";
}

}  // namespace vwm
