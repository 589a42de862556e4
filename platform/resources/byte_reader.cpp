/*
 * Reads little-endian numbers, byte runs and strings from a span, advancing a cursor as it goes.
 * The numeric reads go through bytes(), which relies on sub_span() and thus on one range test. A
 * read that does not fit yields an empty optional and notes the offset, which error() later
 * reports.
 */
#include "resources/byte_reader.h"

#include <algorithm>

namespace vwm::res {

bool ByteReader::contains(std::uint64_t offset, std::uint64_t count) const {
    const std::uint64_t size = bytes_.size();
    // Subtracting from the size avoids the overflow that offset + count could cause. With 10 bytes
    // and offset 8, a count of 2 fits and 3 does not; a count of 0 at the very end is accepted.
    return offset <= size && count <= size - offset;
}

bool ByteReader::fail(std::uint64_t offset) const {
    // Clamped to the size, so a reported offset never points past the end.
    fail_offset_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
    return false;
}

std::optional<std::span<const std::uint8_t>> ByteReader::sub_span(std::uint64_t offset,
                                                                  std::uint64_t count) const {
    if (!contains(offset, count)) {
        fail(offset);
        return std::nullopt;
    }
    return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

std::optional<std::span<const std::uint8_t>> ByteReader::bytes(std::uint64_t count) {
    auto span = sub_span(pos_, count);
    if (span) {
        pos_ += span->size();
    }
    return span;
}

std::optional<std::uint8_t> ByteReader::u8() {
    auto span = bytes(1);
    if (!span) {
        return std::nullopt;
    }
    return (*span)[0];
}

std::optional<std::uint16_t> ByteReader::u16() {
    auto span = bytes(2);
    if (!span) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>((*span)[0] | ((*span)[1] << 8));
}

std::optional<std::int16_t> ByteReader::i16() {
    auto value = u16();
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(*value);
}

std::optional<std::uint32_t> ByteReader::u32() {
    auto span = bytes(4);
    if (!span) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>((*span)[0]) | (static_cast<std::uint32_t>((*span)[1]) << 8) |
           (static_cast<std::uint32_t>((*span)[2]) << 16) | (static_cast<std::uint32_t>((*span)[3]) << 24);
}

std::optional<std::string> ByteReader::nul_terminated(std::size_t max_length) {
    // The extra byte leaves room for the NUL, so a text of exactly max_length characters is still
    // accepted.
    const std::size_t limit = std::min(remaining(), max_length + 1);
    const auto window = bytes_.subspan(pos_, limit);
    const auto nul = std::find(window.begin(), window.end(), std::uint8_t{0});
    if (nul == window.end()) {
        fail(pos_ + limit);
        return std::nullopt;
    }
    std::string text(window.begin(), nul);
    // Steps over the NUL as well; an empty text advances by one.
    pos_ += text.size() + 1;
    return text;
}

bool ByteReader::seek(std::uint64_t offset) {
    if (offset > bytes_.size()) {
        return fail(offset);
    }
    pos_ = static_cast<std::size_t>(offset);
    return true;
}

}  // namespace vwm::res
