/*
 * Runs shell command lines and catches their exit status and output. run_command sends both
 * streams to files in a scratch directory, waits for the shell and reads the files back. The
 * scratch directories share one root named after the process id, so test processes running at the
 * same time do not disturb each other.
 */
#include "shell_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vwm::test {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// This process's scratch directories, removed when it ends: each holds a
// whole installation.
struct ScratchRoot {
    fs::path path = fs::temp_directory_path() / ("vwm-install-" + std::to_string(::getpid()));
    ~ScratchRoot() {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, since an exception
        // leaving a destructor would end the process.
        fs::remove_all(path, ec);
    }
};

const fs::path& scratch_root() {
    static const ScratchRoot root;
    return root.path;
}

}  // namespace

// Asking for the same name again empties the directory, so paths from the earlier call lose their
// contents.
fs::path scratch_dir(const std::string& name) {
    const fs::path dir = scratch_root() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string shell_word(const std::string& text) {
    std::string word = "'";
    // A single quote cannot stand inside single quotes, so it closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

CommandResult run_command(const std::string& command_line) {
    const fs::path dir = scratch_dir("command");
    const fs::path out = dir / "out.txt";
    const fs::path err = dir / "err.txt";
    // The parentheses make the redirections cover the whole line, so in "cd X && Y" the output of
    // both commands is caught.
    const std::string full =
        "(" + command_line + ") >" + shell_word(out.string()) + " 2>" + shell_word(err.string());
    const int status = std::system(full.c_str());
    CommandResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_text(out);
    result.err = read_text(err);
    return result;
}

bool have_tool(const std::string& name) {
    return run_command("command -v " + shell_word(name)).status == 0;
}

}  // namespace vwm::test
