#include "automation/input_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "automation/input_script.h"
#include "automation/key_chord.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

constexpr Size kScreen{640, 480};

InputEvent pointer(InputKind kind, int x, int y, int clicks = 1, int button = 1) {
    InputEvent e{kind, Point{x, y}};
    e.clicks = clicks;
    e.button = button;
    return e;
}

InputEvent key(std::uint16_t vk, std::uint8_t ch, std::uint16_t mods) {
    InputEvent e{InputKind::Key};
    e.vk = vk;
    e.ch = ch;
    e.mods = mods;
    return e;
}

struct KeyCase {
    InputEvent event;
    std::optional<std::string> chord;
};

// Every key a script can name comes back as the chord that names it; a
// key no chord stands for is refused rather than written wrong.
TEST(InputRecorder, KeysBecomeTheChordsThatNameThem) {
    const KeyCase cases[] = {
        {key(VK_NEWLINE, 0, 0), "Enter"},
        {key(VK_ESC, 0, 0), "Escape"},
        {key(VK_BACKTAB, 0, KC_SHIFT), "Shift+Tab"},
        {key(VK_F1 + 9, 0, 0), "F10"},
        {key(VK_F1 + 3, 0, KC_ALT), "Alt+F4"},
        {key(VK_ALT, 0, 0), "Alt"},
        {key(0, 'f', KC_ALT), "Alt+f"},
        {key(0, 'F', KC_SHIFT), "Shift+f"},
        {key(0, '7', 0), "7"},
        {key(VK_SPACE, ' ', 0), "Space"},
        {key(0, '#', 0), std::nullopt},       // typed, but no chord names it
        {key(0, 'F', 0), std::nullopt},       // an upper-case letter without Shift
        {key(VK_ENTER, 0, 0), std::nullopt},  // the keypad's Enter
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.chord.value_or("(none)"));
        const auto chord = format_key_chord(c.event);
        EXPECT_EQ(chord, c.chord);
        if (!chord)
            continue;
        std::string error;
        const auto back = parse_key_chord(*chord, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->vk, c.event.vk);
        EXPECT_EQ(back->ch, c.event.ch);
        EXPECT_EQ(back->mods, c.event.mods);
    }
}

// A recording is an input script of the same events: it parses, and a
// double click, a drag and keys come out as the commands that make them.
TEST(InputRecorder, ARecordingIsAScriptOfTheSameInput) {
    // Named for this process: other builds may run the same test at once.
    const auto path = std::filesystem::temp_directory_path() /
                      ("vantrel_recorder_test_" + std::to_string(getpid()) + ".txt");
    std::string error;
    {
        auto recorder = InputRecorder::open(path.string(), kScreen, &error);
        ASSERT_TRUE(recorder) << error;
        recorder->record(pointer(InputKind::MouseMove, 10, 20));
        recorder->record(pointer(InputKind::ButtonDown, 30, 40));
        recorder->record(pointer(InputKind::ButtonUp, 30, 40));
        recorder->record(pointer(InputKind::ButtonDown, 30, 40, 2));
        recorder->record(pointer(InputKind::ButtonUp, 30, 40));
        recorder->record(pointer(InputKind::ButtonDown, 100, 100));
        recorder->record(pointer(InputKind::MouseMove, 150, 90));
        recorder->record(pointer(InputKind::ButtonUp, 150, 90));
        recorder->record(pointer(InputKind::ButtonDown, 5, 5, 1, 2));  // the right button
        recorder->record(pointer(InputKind::MouseMove, -50, 9000));    // off the screen
        recorder->record(key(0, 'h', KC_ALT));
        recorder->record(InputEvent{InputKind::HostConfigure});  // the host's own doing
        recorder->record(InputEvent{InputKind::HostClose});
        recorder->record(pointer(InputKind::ButtonDown, 1, 2));  // held back until the end
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::vector<std::string> expected = {
        "move 10 20", "dblclick 30 40", "press 100 100", "move 150 90", "release 150 90",
        "move 0 479", "key Alt+h",      "close",         "press 1 2",
    };
    std::vector<std::string> commands;
    for (const auto& l : lines) {
        if (!l.empty() && l[0] != '#')
            commands.push_back(l);
    }
    EXPECT_EQ(commands, expected);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("VWM_SCREEN=640x480"), std::string::npos) << lines[0];
    const auto script = load_input_script(path.string(), kScreen, &error);
    EXPECT_TRUE(script) << error;
    std::filesystem::remove(path);
}

TEST(InputRecorder, AFileThatCannotBeWrittenIsAClearError) {
    std::string error;
    EXPECT_FALSE(InputRecorder::open("/nonexistent-dir/rec.txt", kScreen, &error));
    EXPECT_NE(error.find("/nonexistent-dir/rec.txt: "), std::string::npos) << error;
}

}  // namespace
}  // namespace vwm
