// The command line's meaning, apart from the process's streams so that it
// can be checked with any arguments and any output.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

#include "vwm/program.h"

namespace vwm {

// The arguments after the program's name. nullopt: none, start the
// application. Otherwise the exit status: 0 after --help (-h) or --version
// was printed to `out`; 2 after one line on `err` for anything else, or
// when `out` cannot be written.
std::optional<int> read_command_line(std::span<const std::string_view> args, const ProgramIdentity& identity,
                                     std::ostream& out, std::ostream& err);

}  // namespace vwm
