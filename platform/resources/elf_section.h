// Finds a named section's bytes in an ELF64 little-endian file image, so
// that tools can read the resources a build embedded into an executable.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "resources/parsed.h"

namespace vwm::res {

bool looks_like_elf(std::span<const std::uint8_t> file);

// The section's contents (a view into `file`). Fails for anything that is
// not a well-formed ELF64 little-endian image, or when the section is
// missing or occupies no file bytes.
Parsed<std::span<const std::uint8_t>> find_elf_section(std::span<const std::uint8_t> file,
                                                       std::string_view name);

}  // namespace vwm::res
