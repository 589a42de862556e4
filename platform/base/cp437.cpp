/*
 * Converts text between code page 437 and UTF-8, with Unicode code points as the step in between.
 * Bytes below 0x80 map to themselves, and the upper half goes through one table that serves both
 * directions. Encoding to UTF-8 cannot fail, as each byte has a code point. The way back is strict
 * and gives up at the first sequence that is malformed or has no counterpart.
 */
#include "base/cp437.h"

#include <array>

namespace vwm {
namespace {

// The upper half of the code page; the lower half is ASCII.
constexpr std::array<char32_t, 128> kUpper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Picks the shortest form that holds cp. For 0x00E9 the lead byte is 0xC0 | 3 and the next 0x80 |
// 0x29, giving C3 A9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 if malformed.
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The leading bits of the first byte give the length. A continuation byte or an invalid lead
    // byte gives 0.
    std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    // The length check must precede the loop, which would otherwise read past the end of a text
    // cut short in mid-sequence.
    if (len == 0 || i + len > text.size())
        return 0;
    cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point for each length, indexed by len. It rejects overlong forms: C0 80
    // decodes to 0, below the 0x80 that two bytes require.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
    return byte < 0x80 ? byte : kUpper[byte - 0x80];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t cp) {
    if (cp < 0x80)
        return static_cast<std::uint8_t>(cp);
    // A position in the table plus 0x80 is the byte: 0x00E9 is found at index 2 and gives 0x82.
    for (std::size_t i = 0; i < kUpper.size(); ++i) {
        if (kUpper[i] == cp)
            return static_cast<std::uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

std::string cp437_to_utf8(std::string_view text) {
    std::string out;
    // This is a lower bound, since upper-half characters take two or three bytes each.
    out.reserve(text.size());
    for (char c : text)
        append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

std::optional<std::string> utf8_to_cp437(std::string_view utf8, std::size_t* bad_index) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t len = decode_utf8(utf8, i, cp);
        // A length of 0 must skip the lookup, because cp may then hold a partial value that would
        // map to a real character.
        const auto mapped = len ? unicode_to_cp437(cp) : std::nullopt;
        if (!mapped) {
            if (bad_index)
                *bad_index = i;
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*mapped));
        // Reached only with a non-zero len, so the loop always moves forward.
        i += len;
    }
    return out;
}

}  // namespace vwm
