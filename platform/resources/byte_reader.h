// A bounds-checked little-endian cursor over untrusted bytes. Every read
// checks offset + size against the end in 64-bit arithmetic; a failed read
// leaves the cursor where it was and records the failing offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "resources/parsed.h"

namespace vwm::res {

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool at_end() const { return pos_ == bytes_.size(); }

    std::optional<std::uint8_t> u8();
    std::optional<std::uint16_t> u16();
    std::optional<std::int16_t> i16();
    std::optional<std::uint32_t> u32();
    // Reads `count` bytes and advances past them.
    std::optional<std::span<const std::uint8_t>> bytes(std::uint64_t count);
    // Reads up to and including a NUL byte; returns the text without it.
    std::optional<std::string> nul_terminated(std::size_t max_length);

    // Moves the cursor; `offset` may equal size() (the end).
    bool seek(std::uint64_t offset);
    // A view of [offset, offset + count) without moving the cursor.
    std::optional<std::span<const std::uint8_t>> sub_span(std::uint64_t offset, std::uint64_t count) const;

    // Whether [offset, offset + count) lies inside the bytes.
    bool contains(std::uint64_t offset, std::uint64_t count) const;

    // The error for the last failed operation, with `what` describing it.
    ParseError error(const std::string& what) const { return ParseError{fail_offset_, what}; }
    std::size_t fail_offset() const { return fail_offset_; }

  private:
    bool fail(std::uint64_t offset) const;

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    mutable std::size_t fail_offset_ = 0;
};

}  // namespace vwm::res
