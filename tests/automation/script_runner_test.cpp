/*
 * Runs parsed input scripts one command at a time against a host that only records, then compares
 * what it recorded. runner_for turns script text into a ScriptRunner, and each run_next call hands
 * the next command to the RecordingHost as input events, a screenshot or a dump. The returned Step
 * tells whether a command ran, the script was over or a write failed. Events pile up in the host
 * across steps, so tests find them by their index from the start of the script.
 */
#include "automation/script_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vwm/wm.h"

namespace vwm {
namespace {

// Remembers everything the runner asked for; screenshots and dumps can be
// made to fail.
struct RecordingHost : AutomationHost {
    // Kept in the order of injection, which the index-based checks below rely on.
    std::vector<InputEvent> events;
    std::vector<std::string> screenshots;
    std::vector<std::string> dumps;
    // Set before running. It makes both screenshot and dump fail, each with its own message, so a
    // test can tell whose text reached the runner's error.
    bool fail_writes = false;

    void inject(const InputEvent& e) override { events.push_back(e); }
    bool screenshot(const std::string& path, std::string* err) override {
        // Recorded before the failure check, so a failed attempt is listed too.
        screenshots.push_back(path);
        if (fail_writes)
            *err = "disk full";
        return !fail_writes;
    }
    bool dump(const std::string& path, std::string* err) override {
        dumps.push_back(path);
        if (fail_writes)
            *err = "no such directory";
        return !fail_writes;
    }
};

// The name "run.txt" is what error messages show before the line number. A parse error is reported
// with EXPECT, since ASSERT cannot be used in a function that returns a value; the caller then
// gets an empty script, which finishes at once.
ScriptRunner runner_for(const std::string& text) {
    std::string error;
    auto script = parse_input_script(text, "run.txt", Size{320, 200}, &error);
    EXPECT_TRUE(script) << error;
    return ScriptRunner(script ? std::move(*script) : InputScript{});
}

using Step = ScriptRunner::Step;

TEST(ScriptRunner, OneCommandPerStepThenFinished) {
    ScriptRunner runner = runner_for("wait\nmove 10 20\nwait\n");
    RecordingHost host;
    EXPECT_EQ(runner.run_next(host), Step::Ran);  // wait: nothing injected
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(runner.run_next(host), Step::Ran);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].kind, InputKind::MouseMove);
    EXPECT_EQ(host.events[0].pos, (Point{10, 20}));
    // done() is still false here because the last wait has not run. It turns true as soon as that
    // command has run, one call before run_next first answers Finished.
    EXPECT_FALSE(runner.done());
    EXPECT_EQ(runner.run_next(host), Step::Ran);
    EXPECT_TRUE(runner.done());
    EXPECT_EQ(runner.run_next(host), Step::Finished);
    // Finished is a lasting answer: asking again is allowed and injects nothing more.
    EXPECT_EQ(runner.run_next(host), Step::Finished);
    EXPECT_EQ(host.events.size(), 1u);
}

TEST(ScriptRunner, EmptyScriptFinishesAtOnce) {
    ScriptRunner runner{InputScript{}};
    RecordingHost host;
    EXPECT_TRUE(runner.done());
    EXPECT_EQ(runner.run_next(host), Step::Finished);
}

// The part of an event that differs between mouse commands; button and position are the same for
// each and are checked in the loop.
struct Expected {
    InputKind kind;
    int clicks;
};

// A dblclick expands to four events within a single step. Only its second press carries a click
// count of 2; both releases carry 1.
TEST(ScriptRunner, MouseCommandsInjectButtonOneEvents) {
    struct Case {
        const char* command;
        std::vector<Expected> events;
    };
    const Case cases[] = {
        {"press 7 8", {{InputKind::ButtonDown, 1}}},
        {"release 7 8", {{InputKind::ButtonUp, 1}}},
        {"click 7 8", {{InputKind::ButtonDown, 1}, {InputKind::ButtonUp, 1}}},
        {"dblclick 7 8",
         {{InputKind::ButtonDown, 1},
          {InputKind::ButtonUp, 1},
          {InputKind::ButtonDown, 2},
          {InputKind::ButtonUp, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ScriptRunner runner = runner_for(c.command);
        RecordingHost host;
        EXPECT_EQ(runner.run_next(host), Step::Ran);
        // Stops before the loop if the counts differ, as the loop indexes both lists.
        ASSERT_EQ(host.events.size(), c.events.size());
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            EXPECT_EQ(host.events[i].kind, c.events[i].kind) << i;
            EXPECT_EQ(host.events[i].clicks, c.events[i].clicks) << i;
            EXPECT_EQ(host.events[i].button, 1) << i;
            EXPECT_EQ(host.events[i].pos, (Point{7, 8})) << i;
        }
    }
}

TEST(ScriptRunner, KeyAndTypeInjectKeyEvents) {
    // The rest of the line after "type " is the text, inner space included: "aB c" becomes four
    // key events.
    ScriptRunner runner = runner_for("key Shift+Tab\ntype aB c\n");
    RecordingHost host;
    EXPECT_EQ(runner.run_next(host), Step::Ran);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].kind, InputKind::Key);
    EXPECT_EQ(host.events[0].vk, VK_BACKTAB);
    EXPECT_EQ(host.events[0].mods, KC_SHIFT);

    EXPECT_EQ(runner.run_next(host), Step::Ran);
    // One event from the key command plus four typed characters.
    ASSERT_EQ(host.events.size(), 5u);
    const std::uint8_t chars[] = {'a', 'B', ' ', 'c'};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(host.events[1 + i].kind, InputKind::Key);
        EXPECT_EQ(host.events[1 + i].ch, chars[i]);
    }
    // Index 2 is the 'B', whose capital implies Shift; index 3 is the space, which also carries a
    // virtual key.
    EXPECT_EQ(host.events[2].mods, KC_SHIFT);
    EXPECT_EQ(host.events[3].vk, VK_SPACE);
}

TEST(ScriptRunner, CloseIsTheHostsCloseOfTheActiveWindow) {
    ScriptRunner runner = runner_for("close\n");
    RecordingHost host;
    EXPECT_EQ(runner.run_next(host), Step::Ran);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].kind, InputKind::HostClose);
    // Window 0 names no particular window: the script does not say which one to close.
    EXPECT_EQ(host.events[0].window, 0u);
    EXPECT_EQ(runner.run_next(host), Step::Finished);
}

TEST(ScriptRunner, TimeStampsAreDeterministicAndKeepClicksApart) {
    const char* text = "click 1 1\nclick 1 1\ndblclick 1 1\nkey Enter\n";
    RecordingHost first;
    RecordingHost second;
    for (RecordingHost* host : {&first, &second}) {
        // Each host gets a fresh runner, so equal times show that the stamps depend on the script
        // alone and not on when the steps happen to run.
        ScriptRunner runner = runner_for(text);
        while (runner.run_next(*host) == Step::Ran) {
        }
    }
    // Two clicks give 2 events each, the dblclick 4 and the key 1. The presses are therefore at 0
    // and 2 for the clicks and at 4 and 6 for the dblclick.
    ASSERT_EQ(first.events.size(), 9u);
    for (std::size_t i = 0; i < first.events.size(); ++i) {
        EXPECT_EQ(first.events[i].time, second.events[i].time) << i;
        if (i > 0) {
            // Strictly greater: no two events may share a time, not even the press and release of
            // one click.
            EXPECT_GT(first.events[i].time, first.events[i - 1].time) << i;
        }
    }
    // Two separate clicks are further apart than any double-click interval;
    // the two presses of a dblclick are close together.
    constexpr std::uint32_t kDoubleClickInterval = 500;
    EXPECT_GT(first.events[2].time - first.events[0].time, kDoubleClickInterval);
    EXPECT_LT(first.events[6].time - first.events[4].time, kDoubleClickInterval);
    // The first press of the dblclick must also stand clear of the click before it, or the two
    // could be taken for a double click of their own.
    EXPECT_GT(first.events[4].time - first.events[2].time, kDoubleClickInterval);
}

TEST(ScriptRunner, ScreenshotsAndDumpsGoToTheHost) {
    ScriptRunner runner = runner_for("screenshot a.png\ndump b.json\n");
    RecordingHost host;
    EXPECT_EQ(runner.run_next(host), Step::Ran);
    EXPECT_EQ(runner.run_next(host), Step::Ran);
    EXPECT_EQ(host.screenshots, std::vector<std::string>{"a.png"});
    EXPECT_EQ(host.dumps, std::vector<std::string>{"b.json"});
    // Writing files injects no input.
    EXPECT_TRUE(host.events.empty());
    EXPECT_TRUE(runner.error().empty());
}

TEST(ScriptRunner, AFailedWriteStopsTheScriptWithAClearError) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait\nscreenshot x/a.png\nclick 1 1\n", "run.txt:2: screenshot \"x/a.png\": disk full"},
        {"dump d.json\nclick 1 1\n", "run.txt:1: dump \"d.json\": no such directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptRunner runner = runner_for(c.script);
        RecordingHost host;
        host.fail_writes = true;
        Step step = Step::Ran;
        // Ends at the first result other than Ran, whether that is Failed or Finished; the check
        // below tells them apart.
        while (step == Step::Ran)
            step = runner.run_next(host);
        EXPECT_EQ(step, Step::Failed);
        EXPECT_EQ(runner.error(), c.error);
        // done() is true although a click is left in the script, so it means that nothing more
        // will run, not that everything ran.
        EXPECT_TRUE(runner.done());
        // Failure lasts as well: a later call repeats Failed and does not turn into Finished.
        EXPECT_EQ(runner.run_next(host), Step::Failed);
        EXPECT_TRUE(host.events.empty());  // the click after the failure never ran
    }
}

}  // namespace
}  // namespace vwm
