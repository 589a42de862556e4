// Orca itself, with VANTREL on a private X server and accessibility stack:
// what a blind user hears on a keyboard walk, Where Am I and key echo (keys
// reach Orca), and flat review of the About box by line, word and character.
#include <unistd.h>

#include "orca_session.h"
#include "screen_reader_fixture.h"

namespace vwm::test {
namespace {

const std::string kMain = "frame:VANTREL Version 1.0";

struct Step {
    std::string key;                      // as xdotool names it
    std::vector<std::string> utterances;  // what Orca says after it, in order
};

std::string keys_of(const std::vector<Step>& steps, std::size_t upto) {
    std::string out;
    for (std::size_t i = 0; i <= upto && i < steps.size(); ++i)
        out += steps[i].key + " ";
    return out;
}

class OrcaTest : public ScreenReaderFixture {
  protected:
    void SetUp() override {
        ScreenReaderFixture::SetUp();
        if (IsSkipped())
            return;
        if (!OrcaSession::available())
            GTEST_SKIP() << "orca is not installed";
        start_desktop(true);
        ASSERT_FALSE(HasFatalFailure());
        std::string error;
        ASSERT_TRUE(stack_.set_enabled(true, &error)) << error;
        ASSERT_TRUE(orca_.start(stack_.environment(), stack_.folder(), &error)) << error;
        start_vantrel_here();
        ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    }

    // Presses each key and waits for what Orca says after it.
    void walk(const std::vector<Step>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::size_t mark = orca_.speech().size();
            int status = -1;
            ASSERT_TRUE(testing::run_command({"/usr/bin/xdotool", "key", steps[i].key}, stack_.environment(),
                                             std::chrono::seconds(10), &status));
            ASSERT_TRUE(orca_.wait_for(mark, steps[i].utterances))
                << "after " << keys_of(steps, i) << "Orca said:\n"
                << orca_.speech_text() << vantrel_stderr();
        }
    }

    OrcaSession orca_;
};

// The walk through the menus, the About box and the exit question, as a
// GTK 3 program of the same windows is spoken (bench/accessibility has
// both); and nothing that is not on the screen: no nameless panel, no blanks
// padding the title.
TEST_F(OrcaTest, TheKeyboardWalkSpeaksWhatIsOnTheScreen) {
    const std::string about =
        "About dialog VANTREL Version 1.0 By Orla Penvarrick (orlap@example.net) Quillmere Softworks, "
        "Desktop Apps "
        "Dept A CPLUS WM Application.";
    walk({
        {"F10", {"File menu."}},
        {"Down", {"New grayed."}},
        {"Down", {"Open... grayed."}},
        {"Escape", {"File menu."}},
        {"Escape", {"VANTREL Version 1.0 frame."}},
        {"alt+h", {"Help for help... grayed."}},
        {"Up", {"About..."}},
        {"Return", {about, "OK push button."}},
        {"Return", {"VANTREL Version 1.0 frame."}},
        {"alt+f", {"New grayed."}},
        {"Up", {"Exit."}},
        {"Return", {"alert Exit Dialog.", "Are you sure you want to exit?", "Yes push button."}},
        {"Tab", {"No push button."}},
        {"Escape", {"VANTREL Version 1.0 frame."}},
    });
    for (const std::string& said : orca_.speech()) {
        EXPECT_EQ(said.find("panel"), std::string::npos) << said;
        EXPECT_EQ(said.find("1.0  "), std::string::npos) << said;
    }
    EXPECT_TRUE(vantrel_running());
}

// Keys reach Orca: Where Am I (KP_Enter) speaks the focused item with its
// place in the menu, as in a GTK program, and a letter typed is echoed.
TEST_F(OrcaTest, WhereAmISpeaksTheFocusedItemAndKeysEcho) {
    walk({{"alt+f", {"New grayed."}}, {"Up", {"Exit."}}});
    walk({{"KP_Enter", {"File menu", "Exit.", "5 of 5.", "E"}}});
    EXPECT_GE(orca_.keyboard_events("PRESSED", "KP_Enter"), 1);
    EXPECT_GE(orca_.keyboard_events("RELEASED", "KP_Enter"), 1);
    // Where Am I was Orca's own: the item was not chosen (no exit question).
    EXPECT_EQ(find_in(tree(), {"alert:Exit Dialog"}), nullptr);
    walk({{"Escape", {"File menu."}}, {"Escape", {"VANTREL Version 1.0 frame."}}, {"q", {"q "}}});
    EXPECT_GE(orca_.keyboard_events("PRESSED", "q"), 1);
}

// Flat review reads the About box by line, word and character.
TEST_F(OrcaTest, FlatReviewReadsTheAboutBoxByWord) {
    walk({
        {"alt+h", {"Help for help... grayed."}},
        {"Up", {"About..."}},
        {"Return", {"OK push button."}},
        {"KP_Home", {"A CPLUS WM Application"}},  // the line above
        {"KP_Begin", {"A "}},                     // its first word
        {"KP_Right", {"CPLUS "}},                 // the next words
        {"KP_Right", {"WM "}},
        {"KP_Down", {"W"}},  // the word's characters
        {"KP_Next", {"M"}},
        {"KP_Home", {"Quillmere Softworks, Desktop Apps Dept"}},
    });
}

}  // namespace
}  // namespace vwm::test
