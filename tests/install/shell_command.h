// Runs a shell command line for the installation tests and keeps what it
// printed on each stream.
#pragma once

#include <filesystem>
#include <string>

namespace vwm::test {

struct CommandResult {
    int status = -1;  // the exit status; -1 when the command did not end by itself
    std::string out;
    std::string err;
};

CommandResult run_command(const std::string& command_line);

// `text` as one word for the shell.
std::string shell_word(const std::string& text);

// Whether a program of that name is on the PATH.
bool have_tool(const std::string& name);

// A fresh, empty directory for one test.
std::filesystem::path scratch_dir(const std::string& name);

std::string read_text(const std::filesystem::path& path);

}  // namespace vwm::test
