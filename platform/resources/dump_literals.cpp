/*
 * Turns raw bytes and numbers into printable text for resource dumps: strings become quoted,
 * escaped UTF-8 and numbers become fixed-width uppercase hex.
 */
#include "resources/dump_literals.h"

#include <cstdio>

#include "base/cp437.h"

namespace vwm::res {

std::string cp437_literal(std::string_view cp437) {
    std::string out = "\"";
    for (const char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char buffer[8];
            // Byte 0x0A becomes the four characters \x0A, and a NUL inside the text shows as \x00
            // instead of ending it.
            std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
            out += buffer;
        } else {
            out += cp437_to_utf8(std::string_view(&c, 1));
        }
    }
    return out + "\"";
}

std::string hex8(unsigned value) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", value & 0xFFu);
    return buffer;
}

std::string hex16(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%04X", value & 0xFFFFu);
    return buffer;
}

std::string hex32(unsigned long value) {
    char buffer[16];
    // unsigned long can be 64 bits wide; the mask holds the output to eight digits, which fit the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "0x%08lX", value & 0xFFFFFFFFul);
    return buffer;
}

}  // namespace vwm::res
