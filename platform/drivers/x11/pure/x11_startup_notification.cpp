/*
 * Handles the text of startup notification: checks an identifier, reads the launch time from it,
 * and builds the message that ends the launch. What startup_remove_message returns, closing zero
 * included, is in the form startup_message_pieces cuts up. Neither the message nor the time
 * function checks the identifier, so valid_startup_id belongs before them.
 */
#include "drivers/x11/pure/x11_startup_notification.h"

#include <algorithm>
#include <charconv>

namespace vwm {
namespace {

constexpr std::size_t kMaxIdBytes = 1024;

// The length of the UTF-8 sequence at s[i], 0 if it is none.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Stays 0 for a byte that cannot lead a sequence: a continuation byte, C0 and C1 (overlong
    // forms only), and F5 upwards (past U+10FFFF).
    std::size_t len = 0;
    if (b < 0x80) {
        len = 1;
    } else if (b >= 0xC2 && b < 0xE0) {
        len = 2;
    } else if (b >= 0xE0 && b < 0xF0) {
        len = 3;
    } else if (b >= 0xF0 && b < 0xF5) {
        len = 4;
    }
    // The length is checked against the end of the text before the continuation bytes are read.
    if (len == 0 || i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    }
    return len;
}

}  // namespace

bool valid_startup_id(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdBytes)
        return false;
    for (std::size_t i = 0; i < id.size();) {
        const auto b = static_cast<unsigned char>(id[i]);
        if (b < 0x20 || b == 0x7F)
            return false;
        const std::size_t len = utf8_length(id, i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string startup_remove_message(std::string_view id) {
    const bool quoted =
        std::any_of(id.begin(), id.end(), [](char c) { return c == ' ' || c == '"' || c == '\\'; });
    std::string out = "remove: ID=";
    if (quoted)
        out += '"';
    // A quote or backslash also turns quoting on above, so an escape never stands outside quotes:
    // a"b goes out as ID="a\"b".
    for (const char c : id) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    if (quoted)
        out += '"';
    out += '\0';
    return out;
}

std::vector<std::array<char, 20>> startup_message_pieces(std::string_view message) {
    std::vector<std::array<char, 20>> out;
    for (std::size_t at = 0; at < message.size(); at += 20) {
        std::array<char, 20> piece{};
        // A message of 45 bytes gives pieces of 20, 20 and 5, the last filled up with 15 zeros by
        // the initialiser; an exact multiple of 20 gets no extra piece.
        const std::size_t n = std::min<std::size_t>(20, message.size() - at);
        std::copy_n(message.begin() + static_cast<std::ptrdiff_t>(at), n, piece.begin());
        out.push_back(piece);
    }
    return out;
}

std::optional<std::uint32_t> startup_time(std::string_view id) {
    // The last "_TIME" counts, as the text before it may hold another: "a_TIME1_TIME52" gives 52.
    const std::size_t at = id.rfind("_TIME");
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = id.substr(at + 5);
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number beyond 32 bits shows in ec, and trailing text such as "12a" in end. Zero is refused
    // because X reads it as CurrentTime, not as a moment.
    if (ec != std::errc{} || end == digits.data() || end != digits.data() + digits.size() || value == 0)
        return std::nullopt;
    return value;
}

}  // namespace vwm
