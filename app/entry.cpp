// Process entry, kept apart from the main procedure so that tests can run
// the main procedure without it. The platform reads the command line; the
// main procedure takes no arguments.
#include "main.h"
#include "vwm/program.h"

int main(int argc, char** argv) {
    static constexpr vwm::ProgramIdentity kIdentity{
        .command = "vantrel",
        .name = "VANTREL",
        .version = VANTREL_VERSION,
        .summary = "A small desktop application with a File and a Help menu and an About box.",
    };
    return vwm::run_program(argc, argv, kIdentity, VantrelMain);
}
