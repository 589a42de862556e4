#include "api/command_line.h"

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "base/message_quote.h"

namespace vwm {
namespace {

struct HelpRow {
    const char* key;
    const char* meaning;
};

// Every setting the platform reads from the environment, one line each.
constexpr HelpRow kSettings[] = {
    {"VWM_DRIVER", "x11 (your X display), wayland (your compositor), sdl, headless"},
    {"VWM_SCREEN", "the emulated screen's size, WIDTHxHEIGHT, default 1024x768"},
    {"VWM_SCALE", "the sdl host window's zoom, a whole factor from 1 to 8"},
    {"VWM_FONT", "the system font, a fontconfig pattern; default DejaVu Sans, 12 px"},
    {"VWM_GRAB", "1: the host window grabs the keyboard"},
    {"VWM_SCRIPT", "an input script: one command a line, each run at an idle"},
    {"VWM_TRACE", "a file that receives a line for each call of the operations"},
    {"VWM_RECORD", "a file that receives the user's input as an input script"},
    {"VWM_FAIL", "calls to make fail: OPERATION or OPERATION@N, comma-separated"},
};

constexpr HelpRow kExitStatuses[] = {
    {"1", "a normal end (what the window manager's terminate call gives)"},
    {"0", "the terminate call failed"},
    {"2", "a bad setting, argument or script, no display, or a failed output"},
    {"3", "the input script was used up, or no idle came"},
    {"4", "the display or the main window was lost while running"},
    {"128+N", "ended by signal N"},
};

void write_rows(std::ostream& out, const HelpRow* begin, const HelpRow* end) {
    for (const HelpRow* row = begin; row != end; ++row) {
        // Meanings line up after two spaces and a key padded to 12: VWM_DRIVER has 10 characters
        // and gets 2 more spaces. A key of 12 or more still gets one space, and the test keeps the
        // unsigned 12 - size from wrapping round.
        const std::string key = row->key;
        out << "  " << key << std::string(key.size() < 12 ? 12 - key.size() : 1, ' ') << row->meaning << "\n";
    }
}

void write_help(std::ostream& out, const ProgramIdentity& id) {
    out << id.name << " " << id.version << "\n"
        << id.summary << "\n\n"
        << "usage: " << id.command << " [--help | --version]\n\n"
        << "Without arguments " << id.command << " opens its main window. The window manager beneath it\n"
        << "reads these settings from the environment:\n\n";
    write_rows(out, std::begin(kSettings), std::end(kSettings));
    out << "\nExit status:\n";
    write_rows(out, std::begin(kExitStatuses), std::end(kExitStatuses));
    out << "\nMore in the manual page: man " << id.command << "\n";
}

// An argument as typed, in single quotes; control bytes and bad UTF-8 are
// escaped and a long one is cut, so no argument can upset the terminal.
std::string quoted_argument(std::string_view arg) {
    // Relies on message_quote putting one delimiter at each end, which are swapped for single
    // quotes here. An empty result would make substr throw.
    const std::string quoted = message_quote(arg, 40);
    return '\'' + quoted.substr(1, quoted.size() - 2) + '\'';
}

bool is_help(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

}  // namespace

std::optional<int> read_command_line(std::span<const std::string_view> args, const ProgramIdentity& identity,
                                     std::ostream& out, std::ostream& err) {
    if (args.empty())
        return std::nullopt;
    const std::string see_help = "; see " + std::string(identity.command) + " --help\n";
    const std::string_view first = args[0];
    if (!is_help(first) && first != "--version") {
        err << identity.command << ": unknown argument " << quoted_argument(first) << see_help;
        return 2;
    }
    // Even two valid options are refused: --help --version names --version as unexpected and
    // prints nothing to out.
    if (args.size() > 1) {
        err << identity.command << ": unexpected argument " << quoted_argument(args[1]) << " after "
            << quoted_argument(first) << see_help;
        return 2;
    }
    // Cleared so that a value left by some earlier call is not reported as the cause of a failed
    // write.
    errno = 0;
    if (is_help(first))
        write_help(out, identity);
    else
        out << identity.name << " " << identity.version << "\n";
    // Forces buffered text out now, so that a full disk shows in the stream's state before status
    // 0 is returned.
    out.flush();
    if (!out) {
        // Saved first, because writing to err may change errno; zero means no cause is known and
        // none is printed.
        const int error = errno;
        err << identity.command << ": cannot write to standard output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
        return 2;
    }
    return 0;
}

int run_program(int argc, const char* const* argv, const ProgramIdentity& identity,
                MainProcedure main_procedure) {
    // Decided once for the whole process: a reader that went away (the X
    // server, the compositor, the accessibility bus, a pipe given as the
    // trace or as standard error) must come back from write() as EPIPE, which
    // every writer notices and says in words. The default action would end
    // the process silently before anything could be said.
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string_view> args;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        args.emplace_back(argv[i]);
    if (const auto status = read_command_line(args, identity, std::cout, std::cerr))
        return *status;
    return main_procedure();
}

}  // namespace vwm
