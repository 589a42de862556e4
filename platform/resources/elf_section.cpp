/*
 * Locates a section by name in an ELF image held in memory and returns a view of its bytes without
 * copying. The file header is checked first, since it gives the place and size of the section
 * header table and the index of the section that holds the names. With the name table in hand, the
 * headers are scanned in order until one name matches. Offsets are taken from the start of the
 * file throughout, and each range is checked against the file before it is read.
 */
#include "resources/elf_section.h"

#include <algorithm>
#include <string>

#include "resources/byte_reader.h"

namespace vwm::res {
namespace {

constexpr std::uint8_t kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr std::uint8_t kClass64 = 2;
constexpr std::uint8_t kLittleEndian = 1;
constexpr std::size_t kFileHeaderSize = 64;
constexpr std::uint16_t kSectionHeaderSize = 64;
constexpr std::uint32_t kNoBits = 8;  // a section that occupies no file bytes
constexpr std::uint16_t kMaxSections = 0xFF00;

struct SectionHeader {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The low word is stored first: words 0x00000040 and 0x00000001 give 0x100000040. Moves the reader
// on by eight bytes, so consecutive calls read consecutive fields.
std::optional<std::uint64_t> read_u64(ByteReader& in) {
    const auto low = in.u32();
    const auto high = in.u32();
    if (!low || !high) {
        return std::nullopt;
    }
    return (std::uint64_t{*high} << 32) | *low;
}

// The span is either the full 64 bytes or absent, so the reads below cannot run short and are
// dereferenced unchecked.
std::optional<SectionHeader> read_section_header(const ByteReader& file, std::uint64_t at) {
    const auto bytes = file.sub_span(at, kSectionHeaderSize);
    if (!bytes) {
        return std::nullopt;
    }
    ByteReader in(*bytes);
    SectionHeader header;
    header.name = *in.u32();
    header.type = *in.u32();
    // Name and type take 8 bytes, flags and address 8 each, so the file offset starts at 24 and
    // the size follows at 32.
    in.seek(24);  // past flags and address
    header.offset = *read_u64(in);
    header.size = *read_u64(in);
    return header;
}

}  // namespace

bool looks_like_elf(std::span<const std::uint8_t> file) {
    return file.size() >= 4 && std::equal(file.begin(), file.begin() + 4, kElfMagic);
}

Parsed<std::span<const std::uint8_t>> find_elf_section(std::span<const std::uint8_t> file,
                                                       std::string_view name) {
    if (!looks_like_elf(file)) {
        return ParseError{0, "not an ELF file"};
    }
    if (file.size() < kFileHeaderSize) {
        return ParseError{file.size(), "ELF header truncated"};
    }
    ByteReader in(file);
    in.seek(4);
    const auto elf_class = in.u8();
    const auto data = in.u8();
    if (!elf_class || !data || *elf_class != kClass64 || *data != kLittleEndian) {
        return ParseError{4, "only 64-bit little-endian ELF files are supported"};
    }
    // 0x28 holds the section table's file offset; 0x3A starts three adjacent words: entry size,
    // entry count and name section index.
    in.seek(0x28);
    const auto section_table = read_u64(in);
    in.seek(0x3A);
    const auto entry_size = in.u16();
    const auto count = in.u16();
    const auto names_index = in.u16();
    if (!section_table || !entry_size || !count || !names_index) {
        return in.error("ELF header truncated");
    }
    if (*count == 0) {
        return ParseError{0x3C, "ELF file has no section headers"};
    }
    // ELF reserves section indices from 0xFF00 up, so a count that reaches it is refused. The
    // entry size must be exactly 64 because the code below steps through the table by that
    // constant.
    if (*entry_size != kSectionHeaderSize || *count >= kMaxSections || *names_index >= *count) {
        return ParseError{0x3A, "ELF section header table is malformed"};
    }
    // The product is formed in 64 bits so that it cannot wrap. Once this holds, each header up to
    // count lies inside the file.
    if (!in.contains(*section_table, std::uint64_t{*count} * kSectionHeaderSize)) {
        return ParseError{0x28, "ELF section header table lies outside the file"};
    }
    const auto names_header =
        read_section_header(in, *section_table + std::uint64_t{*names_index} * kSectionHeaderSize);
    const auto names = names_header ? in.sub_span(names_header->offset, names_header->size) : std::nullopt;
    // names is set only if names_header is, so testing it first makes the dereference valid. A
    // name section without file bytes has an offset that says nothing about file contents.
    if (!names || names_header->type == kNoBits) {
        return ParseError{0x3E, "ELF section name table lies outside the file"};
    }
    for (std::uint16_t i = 0; i < *count; ++i) {
        const std::uint64_t at = *section_table + std::uint64_t{i} * kSectionHeaderSize;
        const auto header = read_section_header(in, at);
        if (!header || header->name >= names->size()) {
            continue;  // a name outside the name table cannot be ours
        }
        const auto rest = names->subspan(header->name);
        // The NUL is searched for only within the name table, so an unterminated last name is
        // skipped instead of being read past the end.
        const auto nul = std::find(rest.begin(), rest.end(), std::uint8_t{0});
        if (nul == rest.end() || std::string_view(reinterpret_cast<const char*>(rest.data()),
                                                  static_cast<std::size_t>(nul - rest.begin())) != name) {
            continue;
        }
        // Checked only after the name matches, so other sections without file bytes do no harm.
        // The first match decides the result; later sections of the same name are not tried.
        if (header->type == kNoBits) {
            return ParseError{static_cast<std::size_t>(at),
                              "ELF section " + std::string(name) + " has no bytes"};
        }
        const auto contents = in.sub_span(header->offset, header->size);
        if (!contents) {
            return ParseError{static_cast<std::size_t>(at),
                              "ELF section " + std::string(name) + " lies outside the file"};
        }
        return *contents;
    }
    return ParseError{0, "ELF file has no section " + std::string(name)};
}

}  // namespace vwm::res
