// Appends little-endian numbers to a byte vector whatever the host's order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vrc {

// Calling size() just before writing a word gives the offset that patch_u16 needs to replace it
// later.
class ByteWriter {
  public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xFF));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    // The cast keeps the two's complement bits, so -1 is written as FF FF.
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void text(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
    void append(const std::vector<std::uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    // Overwrites a 16-bit word written earlier.
    void patch_u16(std::size_t at, std::uint16_t v) {
        // Neither index is checked: both bytes must have been written already, so at + 1 must be
        // below size().
        bytes_[at] = static_cast<std::uint8_t>(v & 0xFF);
        bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }

    std::size_t size() const { return bytes_.size(); }
    // Moves the buffer out instead of copying it, so this is the last call on a writer; offsets
    // noted earlier no longer apply to it.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace vrc
