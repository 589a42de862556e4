/*
 * Installs the build with cmake into a fresh scratch directory and returns where it went together
 * with the command's outcome. A failed install is only recorded, so callers check ok() before
 * looking at files.
 */
#include "installation.h"

namespace vwm::test {

Installation install_build(const std::string& name, const std::string& prefix) {
    Installation installation;
    installation.destdir = scratch_dir(name);
    installation.prefix = prefix;
    installation.result =
        run_command("DESTDIR=" + shell_word(installation.destdir.string()) + " " + shell_word(CMAKE_COMMAND) +
                    " --install " + shell_word(BUILD_DIR) + " --prefix " + shell_word(prefix));
    return installation;
}

}  // namespace vwm::test
