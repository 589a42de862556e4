// The resource container: building, parsing, lookup and rejection of bad
// containers; and the ELF section reader on this very test program.
#include "resources/resource_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "resources/elf_section.h"
#include "resources/embedded_resources.h"

namespace vwm::res {
namespace {

// Builds a small three-resource container in memory and checks how the parser reads it, then
// damages copies of it and expects each one to be refused. The section reader gets the same
// treatment, with the running executable as its good input. The sample is shaped for its tests:
// menu and dialog share id 7, so changing one type byte makes a duplicate, and the dialog is
// empty. A new sample entry shifts the payload and changes the count that the tests expect.
std::vector<std::uint8_t> sample_container() {
    return build_resource_container({
        {RT_MENU, 7, LoadFlags{true, true, false}, {1, 2, 3}},
        {RT_DIALOG, 7, LoadFlags{false, false, true}, {}},
        {RT_POINTER, 0xFFFF, LoadFlags{}, {9}},
    });
}

TEST(ResourceTable, FindsEachResourceByTypeAndId) {
    const auto bytes = sample_container();
    const auto table = ResourceTable::parse(bytes);
    ASSERT_TRUE(table) << table.error().message;
    ASSERT_EQ(table->resources().size(), 3u);
    const Resource* menu = table->find(RT_MENU, 7);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(menu->bytes.begin(), menu->bytes.end()),
              (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(menu->flags, (LoadFlags{true, true, false}));
    EXPECT_TRUE(table->find(RT_DIALOG, 7)->bytes.empty());
    EXPECT_EQ(table->find(RT_POINTER, 0xFFFF)->bytes.size(), 1u);
    // An id that no menu has, then an id that exists only under another type: both halves of the
    // key must match.
    EXPECT_EQ(table->find(RT_MENU, 8), nullptr);
    EXPECT_EQ(table->find(RT_DIALOG, 0xFFFF), nullptr);
}

TEST(ResourceTable, RejectsBadContainers) {
    const auto good = sample_container();
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    };
    // Offsets follow the layout: a 12-byte header, then 16-byte entries with flags at +4, offset
    // at +8 and size at +12. The second entry's type is therefore at 12 + 16 = 28.
    const Case cases[] = {
        {"magic", 0, 'X'},
        {"version", 4, 2},
        {"count beyond the table", 6, 200},
        {"size larger than the bytes", 8, static_cast<std::uint8_t>(good.size() + 1)},
        {"unknown flag bit", 12 + 4, 0x80},
        {"offset outside", 12 + 8, 0xF0},
        {"size outside", 12 + 12, 0xF0},
        {"duplicate entry", 12 + 16, RT_MENU},  // second entry becomes (RT_MENU, 7)
    };
    for (const auto& c : cases) {
        auto bytes = good;
        bytes[c.at] = c.value;
        EXPECT_FALSE(ResourceTable::parse(bytes).ok()) << c.name;
    }
    // The container records its own total size, so even losing the final byte must be an error.
    for (std::size_t length = 0; length < good.size(); ++length) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(ResourceTable::parse(cut).ok()) << "cut to " << length;
    }
}

// A file that can't be opened gives an empty vector, which the ASSERT lines of the callers catch.
std::vector<std::uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ElfSection, ReadsTheEmbeddedSectionBackFromTheExecutable) {
    const auto file = read_file("/proc/self/exe");
    ASSERT_TRUE(looks_like_elf(file));
    const auto section = find_elf_section(file, "vwm_resources");
    ASSERT_TRUE(section) << section.error().message;
    const auto in_memory = embedded_resource_bytes();
    ASSERT_FALSE(in_memory.empty());
    // The four-iterator form of std::equal also compares lengths, so a section that is too short
    // or padded fails.
    EXPECT_TRUE(std::equal(section->begin(), section->end(), in_memory.begin(), in_memory.end()));
    // The real name without its last letter: a prefix must not count as a match.
    EXPECT_FALSE(find_elf_section(file, "vwm_resource").ok());
}

TEST(ElfSection, CorruptedHeadersFailCleanly) {
    const auto good = read_file("/proc/self/exe");
    ASSERT_GT(good.size(), 64u);
    // e_shoff, e_shentsize, e_shnum, e_shstrndx and the class byte.
    for (const std::size_t at : {4u, 0x28u, 0x2Fu, 0x3Au, 0x3Cu, 0x3Du, 0x3Eu}) {
        auto bytes = good;
        bytes[at] ^= 0xFF;
        EXPECT_FALSE(find_elf_section(bytes, "vwm_resources").ok()) << "byte " << at;
    }
    // The cuts fall inside the magic, just before e_shoff at byte 40, right after the 64-byte
    // header, and halfway through the file.
    for (const std::size_t length : {std::size_t{3}, std::size_t{40}, std::size_t{64}, good.size() / 2}) {
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(find_elf_section(cut, "vwm_resources").ok()) << "cut to " << length;
    }
}

}  // namespace
}  // namespace vwm::res
