// A run's input recorded with VWM_RECORD and given back as VWM_SCRIPT ends
// in the same picture and the same window tree: a user can hand in a run
// as a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "support/image_compare.h"
#include "vantrel_runner.h"

namespace vwm::test {
namespace {

std::vector<std::string> read_lines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(RecordAndReplay, AReplayEndsWhereTheRecordedRunEnded) {
    // Menus by mouse and keys, the About box, the exit question answered No,
    // and a drag of the main window by its title bar.
    const VantrelRun probe = run_vantrel({.script = {"dump d.json"}, .env = {{"VWM_SCREEN", "800x600"}}});
    const auto title = find_window(probe.dump("d.json")["desktop"], "WC_TITLEBAR");
    const auto bar = find_window(probe.dump("d.json")["desktop"], "WC_MENU");
    ASSERT_TRUE(title && bar) << probe.standard_error;
    const auto at = [](const nlohmann::json& w, int dx, int dy) {
        return std::to_string(w["rect"]["x"].get<int>() + dx) + " " +
               std::to_string(w["rect"]["y"].get<int>() + dy);
    };
    const std::vector<std::string> input = {
        "click " + at(*bar, 12, 5),
        "key Escape",
        "key Escape",
        "key Alt+h",
        "key a",
        "key Enter",
        "key Alt+F4",
        "key n",
        "press " + at(*title, 60, 5),
        "move " + at(*title, 90, -20),
        "release " + at(*title, 110, -40),
        "dblclick " + at(*title, 70, -40),
    };
    std::vector<std::string> script = input;
    script.push_back("screenshot recorded.png");
    script.push_back("dump recorded.json");
    // Named for this process: other builds may run the same test at once.
    const auto record = std::filesystem::temp_directory_path() /
                        ("vantrel_record_replay_" + std::to_string(getpid()) + ".txt");
    const VantrelRun recorded =
        run_vantrel({.script = script, .env = {{"VWM_SCREEN", "800x600"}, {"VWM_RECORD", record.string()}}});
    ASSERT_EQ(recorded.exit_status, 3) << recorded.standard_error;

    // The recording holds the input, and only the input.
    std::vector<std::string> commands;
    for (const std::string& line : read_lines(record)) {
        if (!line.empty() && line[0] != '#' && line.rfind("move ", 0) != 0)
            commands.push_back(line);
    }
    std::vector<std::string> expected;
    for (const std::string& line : input) {
        if (line.rfind("move ", 0) != 0)
            expected.push_back(line);
    }
    // A click is recorded as its press and release.
    expected[0] = "press " + at(*bar, 12, 5);
    expected.insert(expected.begin() + 1, "release " + at(*bar, 12, 5));
    EXPECT_EQ(commands, expected);

    std::vector<std::string> replay = read_lines(record);
    replay.push_back("screenshot replayed.png");
    replay.push_back("dump replayed.json");
    const VantrelRun replayed = run_vantrel({.script = replay, .env = {{"VWM_SCREEN", "800x600"}}});
    ASSERT_EQ(replayed.exit_status, 3) << replayed.standard_error;
    EXPECT_TRUE(png_matches_reference((replayed.dir / "replayed.png").string(),
                                      (recorded.dir / "recorded.png").string()));
    EXPECT_EQ(replayed.dump("replayed.json"), recorded.dump("recorded.json"));
    std::filesystem::remove(record);
}

TEST(RecordAndReplay, ARecordingThatCannotBeWrittenIsRefusedBeforeAnyWindow) {
    const VantrelRun run =
        run_vantrel({.script = {"wait"}, .env = {{"VWM_RECORD", "/nonexistent-dir/rec.txt"}}});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.standard_error.find("VWM_RECORD"), std::string::npos) << run.standard_error;
    EXPECT_EQ(run.trace().find("WinCreateStdWindow"), std::string::npos);
}

}  // namespace
}  // namespace vwm::test
