// The process's entry into the window manager: the platform reads the
// command line before the application's main procedure (which takes no
// arguments) starts.
#pragma once

#include <string_view>

#include "vwm/wm.h"

namespace vwm {

// What the program says of itself in --help and --version.
struct ProgramIdentity {
    std::string_view command;  // as typed, e.g. "vantrel"
    std::string_view name;     // as shown, e.g. "VANTREL"
    std::string_view version;  // e.g. "1.0"
    std::string_view summary;  // one sentence: what the program is
};

using MainProcedure = USHORT (*)();

// Answers --help and --version, refuses any other argument (status 2), and
// otherwise runs `main_procedure` and returns its result as the status.
// SIGPIPE is ignored from here on: a closed connection or pipe is an error
// the platform reports, never a silent end.
int run_program(int argc, const char* const* argv, const ProgramIdentity& identity,
                MainProcedure main_procedure);

}  // namespace vwm
