// What build/vantrel refuses before any window exists, and how it reports
// what it could not read or write: a bad system font, an input script that
// cannot be read, an output that is the input script itself, a trace, a
// picture or a dump that cannot be written, a named pipe as an output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "vantrel_runner.h"

namespace vwm::test {
namespace {

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A directory of the test's own, for files the runner's scratch directory cannot hold beforehand.
class OwnFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vwm-refusals-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
};

using BadFonts = OwnFiles;

TEST_F(BadFonts, StopTheRunWithStatusTwoBeforeAnyWindow) {
    const std::string no_fonts =
        write("no-fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    struct Case {
        const char* font;             // VWM_FONT; "" for the default
        const char* fontconfig_file;  // FONTCONFIG_FILE, or ""
        const char* message_part;
    };
    const Case cases[] = {
        {"No Such Family Vwm", "", "no installed font has the family \"No Such Family Vwm\""},
        {"DejaVu Sans:pixelsize=0", "", "font size 0 is outside 4..256 pixels"},
        {"DejaVu Sans:pixelsize=1", "", "font size 1 is outside"},
        {"DejaVu Sans:pixelsize=10000", "", "font size 10000 is outside"},
        {"DejaVu Sans:pixelsize=-5", "", "font size -5 is outside"},
        {"DejaVu Sans:pixelsize=1e308", "", "font size 1e308 is outside"},
        {"DejaVu Sans:pixelsize=nan", "", "font size nan is outside"},
        // fontconfig that knows no font at all: a pattern it has to match finds nothing.
        {"DejaVu Sans:pixelsize=13", no_fonts.c_str(), "VWM_FONT=\"DejaVu Sans:pixelsize=13\""},
        {"sans-serif", no_fonts.c_str(), "VWM_FONT=\"sans-serif\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + c.fontconfig_file);
        VantrelOptions options{.script = {"wait"}};
        if (*c.font)
            options.env["VWM_FONT"] = c.font;
        if (*c.fontconfig_file)
            options.env["FONTCONFIG_FILE"] = c.fontconfig_file;
        const VantrelRun run = run_vantrel(options);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.standard_error.find(c.message_part), std::string::npos) << run.standard_error;
        EXPECT_EQ(count_of(run.standard_error, "vantrel: "), 1) << run.standard_error;
        EXPECT_EQ(run.standard_error.find("0 px"), std::string::npos) << run.standard_error;
        EXPECT_EQ(run.trace().find("WinInitialize"), std::string::npos) << "nothing ran";
    }
}

using UnreadableScripts = OwnFiles;

TEST_F(UnreadableScripts, StopTheRunWithStatusTwoAndTheSystemsReason) {
    std::filesystem::create_directories(dir_ / "scripts");
    struct Case {
        const char* what;
        std::string script;  // VWM_SCRIPT
        const char* message;
    };
    const Case cases[] = {
        {"a directory", (dir_ / "scripts").string(), ": cannot read the input script: Is a directory"},
        {"no such file", (dir_ / "none.txt").string(),
         ": cannot open the input script: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VantrelRun run = run_vantrel(VantrelOptions{.env = {{"VWM_SCRIPT", c.script}}});
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.standard_error, "vantrel: " + c.script + c.message + "\n");
        EXPECT_EQ(run.trace().find("WinInitialize"), std::string::npos) << "nothing ran";
    }
}

using OutputsOverTheScript = OwnFiles;

TEST_F(OutputsOverTheScript, AreRefusedAndTheScriptIsKept) {
    // The script is named so that a picture or a dump may name it too.
    const std::string script_text = "wait\n";
    const std::string script = write("self.png", script_text);
    std::filesystem::create_symlink(script, dir_ / "link.json");
    std::filesystem::create_hard_link(script, dir_ / "hard.json");
    struct Case {
        const char* what;
        std::string trace;    // VWM_TRACE
        std::string command;  // a last script line, or ""
        const char* message_part;
        std::string record = {};  // VWM_RECORD
    };
    const Case cases[] = {
        {"trace is the script", script, "", "VWM_TRACE="},
        {"trace by another name", (dir_ / "." / "self.png").string(), "", "is the input script"},
        {"trace through a symbolic link", (dir_ / "link.json").string(), "", "is the input script"},
        {"trace through a hard link", (dir_ / "hard.json").string(), "", "is the input script"},
        {"screenshot over the script", "", "screenshot " + script, "self.png:2: screenshot"},
        {"dump through a symbolic link", "", "dump " + (dir_ / "link.json").string(), "self.png:2: dump"},
        {"recording through a symbolic link", "", "", "VWM_RECORD=", (dir_ / "link.json").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.command.empty() ? script_text : script_text + c.command + "\n";
        std::ofstream(script, std::ios::binary | std::ios::trunc) << text;
        VantrelOptions options{.env = {{"VWM_SCRIPT", script}}, .trace = false};
        if (!c.trace.empty())
            options.env["VWM_TRACE"] = c.trace;
        if (!c.record.empty())
            options.env["VWM_RECORD"] = c.record;
        const VantrelRun run = run_vantrel(options);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.standard_error.find(c.message_part), std::string::npos) << run.standard_error;
        EXPECT_NE(run.standard_error.find("itself"), std::string::npos) << run.standard_error;
        EXPECT_EQ(read(script), text) << "the script is untouched";
    }
}

using FailedWrites = OwnFiles;

TEST_F(FailedWrites, AreSaidOnceWithTheReasonAndTheTraceFailingMakesStatusTwo) {
    std::filesystem::create_symlink("/dev/full", dir_ / "full.json");
    std::filesystem::create_symlink("/dev/full", dir_ / "full.png");
    struct Case {
        const char* what;
        std::vector<std::string> script;
        std::string trace;  // VWM_TRACE
        const char* message_part;
    };
    const std::string full_dump = (dir_ / "full.json").string();
    const std::string full_picture = (dir_ / "full.png").string();
    const Case cases[] = {
        // The application would end with 3 (script used up) and 1 (Yes): the trace's failure wins.
        {"trace on a full disk, script used up", {"wait"}, "/dev/full", "cannot write the trace"},
        {"trace on a full disk, normal exit", {"key Alt+F4", "key y"}, "/dev/full", "cannot write the trace"},
        {"trace in no directory", {"wait"}, (dir_ / "none" / "t.txt").string(), "No such file or directory"},
        {"dump on a full disk", {"dump " + full_dump}, "", "No space left on device"},
        {"dump in no directory", {"dump none/d.json"}, "", "No such file or directory"},
        {"screenshot on a full disk", {"screenshot " + full_picture}, "", "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VantrelOptions options{.script = c.script, .trace = false};
        if (!c.trace.empty())
            options.env["VWM_TRACE"] = c.trace;
        const VantrelRun run = run_vantrel(options);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.standard_error.find(c.message_part), std::string::npos) << run.standard_error;
        EXPECT_EQ(count_of(run.standard_error, "vantrel: cannot write the trace"),
                  c.trace == "/dev/full" ? 1 : 0)
            << run.standard_error;
        if (c.trace == "/dev/full") {
            EXPECT_NE(run.standard_error.find("No space left on device"), std::string::npos)
                << run.standard_error;
        }
    }
}

using PipesAsOutputs = OwnFiles;

// A named pipe as the trace or the recording: one that no program reads is
// refused at once, where opening it would wait for ever before any window;
// the system's own devices and streams are written as files are.
TEST_F(PipesAsOutputs, ANamedPipeNobodyReadsIsRefusedAtOnceAndTheSystemsStreamsAreWritten) {
    const std::string fifo = (dir_ / "out.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string used_up =
        "vantrel: input script script.txt is used up, and the application is idle and still running; ending "
        "with status 3\n";
    struct Case {
        const char* what;
        const char* setting;
        std::string path;
        int status;
        std::string error;  // standard error
    };
    const Case cases[] = {
        {"trace into a pipe", "VWM_TRACE", fifo, 2,
         "vantrel: cannot open trace file \"" + fifo +
             "\" for writing: it is a named pipe that no program reads\n"},
        {"recording into a pipe", "VWM_RECORD", fifo, 2,
         "vantrel: VWM_RECORD: " + fifo + ": it is a named pipe that no program reads\n"},
        {"trace into /dev/null", "VWM_TRACE", "/dev/null", 3, used_up},
        {"recording into /dev/null", "VWM_RECORD", "/dev/null", 3, used_up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunningVantrel running =
            start_vantrel(VantrelOptions{.script = {"wait"}, .env = {{c.setting, c.path}}, .trace = false});
        ASSERT_TRUE(running.started()) << running.start_error;
        const VantrelRun run = finish_vantrel(running, std::chrono::seconds(30));
        EXPECT_EQ(run.exit_status, c.status) << run.standard_error;
        EXPECT_EQ(run.standard_error, c.error);
    }
}

// Standard error as the trace, read through a pipe as `2>&1 | less` reads
// it: the trace and the messages arrive there together.
TEST_F(PipesAsOutputs, StandardErrorThroughAPipeTakesTheTrace) {
    write("script.txt", "wait\n");
    std::vector<std::string> env = {"VWM_DRIVER=headless", "VWM_SCRIPT=script.txt", "VWM_TRACE=/dev/stderr"};
    for (const char* keep : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + value);
    }
    testing::ChildProcess vantrel;
    ASSERT_TRUE(vantrel.start({.args = {VANTREL_BINARY},
                               .env = env,
                               .read_output = true,
                               .error_to_output = true,
                               .dir = dir_.string()}));
    std::string output;
    EXPECT_EQ(vantrel.wait(std::chrono::seconds(30), &output), 3) << output;
    EXPECT_NE(output.find("WinInitialize(0) = 0x0a000001\nWinCreateMsgQueue("), std::string::npos) << output;
    EXPECT_NE(output.find("vantrel: input script script.txt is used up"), std::string::npos) << output;
}

// A trace read through a pipe whose reader goes away: the write fails, the
// run says so and ends with status 2, on the headless display as on any
// other; no SIGPIPE ends it unsaid.
TEST_F(PipesAsOutputs, ATraceWhoseReaderGoesAwayIsSaidAndMakesStatusTwo) {
    const std::string fifo = (dir_ / "trace.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // Menus opened and closed until the trace is many times what a pipe holds,
    // so that VANTREL is still writing when the reader goes.
    std::vector<std::string> script;
    for (int i = 0; i < 300; ++i)
        script.insert(script.end(), {"key Alt+F", "key Escape"});
    RunningVantrel running =
        start_vantrel(VantrelOptions{.script = script, .env = {{"VWM_TRACE", fifo}}, .trace = false});
    ASSERT_TRUE(running.started()) << running.start_error;
    pollfd ready{reader, POLLIN, 0};
    EXPECT_EQ(::poll(&ready, 1, 30000), 1) << "no trace came through the pipe";
    char some[512];
    EXPECT_GT(::read(reader, some, sizeof some), 0);
    ::close(reader);
    const VantrelRun run = finish_vantrel(running, std::chrono::seconds(60));
    EXPECT_EQ(run.killed_by_signal, 0);
    EXPECT_EQ(run.exit_status, 2) << run.standard_error;
    EXPECT_EQ(
        count_of(run.standard_error, "vantrel: cannot write the trace to \"" + fifo + "\": Broken pipe"), 1)
        << run.standard_error;
}

}  // namespace
}  // namespace vwm::test
