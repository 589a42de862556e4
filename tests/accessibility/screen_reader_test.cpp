// What a screen reader finds in VANTREL, and what it can do there, through
// the desktop's real accessibility stack.
#include <signal.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>

#include "screen_reader_fixture.h"
#include "support/child_process.h"
#include "support/x_observer.h"

namespace vwm::test {
namespace {

const std::string kMain = "frame:VANTREL Version 1.0";
// An object without a name keeps the colon after its role, in paths and in event names alike. The
// main window's name ends in two spaces, which are part of the match.
const std::string kBar = "menu bar:";

// Both state lists are partial: a state named in neither is not checked, so a row claims just what
// its test depends on.
struct ExpectedObject {
    std::vector<std::string> path;  // "role:name" from the top-level window down
    std::vector<std::string> states;
    std::vector<std::string> absent_states;
    std::string key;  // the first action's key binding, when it has an action
};

// The main window as the menus hold it: disabled items neither enabled nor sensitive.
const std::vector<ExpectedObject> kMainWindow = {
    {{kMain}, {"active", "enabled", "resizable", "sensitive", "showing", "visible"}, {"modal"}, ""},
    {{kMain, kBar, "menu:File"}, {"enabled", "sensitive", "showing"}, {}, "<Alt>f"},
    {{kMain, kBar, "menu:File", "menu item:New"}, {"selectable"}, {"enabled", "sensitive"}, "n"},
    {{kMain, kBar, "menu:File", "menu item:Open..."}, {}, {"enabled", "sensitive"}, "o"},
    {{kMain, kBar, "menu:File", "menu item:Save"}, {}, {"enabled", "sensitive"}, "s"},
    {{kMain, kBar, "menu:File", "menu item:Save as..."}, {}, {"enabled", "sensitive"}, "a"},
    {{kMain, kBar, "menu:File", "separator:"}, {}, {"enabled"}, ""},
    {{kMain, kBar, "menu:File", "menu item:Exit"}, {"enabled", "sensitive"}, {}, "e"},
    {{kMain, kBar, "menu:Help"}, {"enabled", "sensitive"}, {}, "<Alt>h"},
    {{kMain, kBar, "menu:Help", "menu item:Help for help..."}, {}, {"enabled", "sensitive"}, "h"},
    {{kMain, kBar, "menu:Help", "menu item:Extended Help..."}, {}, {"enabled", "sensitive"}, "e"},
    {{kMain, kBar, "menu:Help", "menu item:Keys help..."}, {}, {"enabled", "sensitive"}, "k"},
    {{kMain, kBar, "menu:Help", "menu item:Help index..."}, {}, {"enabled", "sensitive"}, "i"},
    {{kMain, kBar, "menu:Help", "menu item:About..."}, {"enabled", "sensitive"}, {}, "a"},
    {{kMain, kBar, "menu:System menu", "menu item:Restore"}, {}, {"enabled"}, "r"},
    {{kMain, kBar, "menu:System menu", "menu item:Maximize"}, {"enabled"}, {}, "x"},
    {{kMain, kBar, "menu:System menu", "menu item:Close"}, {"enabled"}, {}, "c"},
    {{kMain, "panel:", "push button:Minimize"}, {"enabled", "showing"}, {}, ""},
    {{kMain, "panel:", "push button:Maximize"}, {"enabled", "showing"}, {}, ""},
};

const std::vector<ExpectedObject> kAboutBox = {
    {{"dialog:About"}, {"active", "modal", "showing"}, {}, ""},
    {{"dialog:About", "icon:Application icon"}, {"showing"}, {}, ""},
    {{"dialog:About", "label:VANTREL Version 1.0"}, {"showing"}, {}, ""},
    {{"dialog:About", "push button:OK"}, {"focused", "enabled", "is default"}, {}, ""},
    {{kMain}, {"showing"}, {"active", "enabled"}, ""},
};

// Here the label and the buttons lie below an unnamed panel, unlike in the About box, so paths to
// them need the extra "panel:" step.
const std::vector<ExpectedObject> kExitQuestion = {
    {{"alert:Exit Dialog"}, {"active", "modal", "showing"}, {}, ""},
    {{"alert:Exit Dialog", "panel:", "label:Are you sure you want to exit?"}, {"showing"}, {}, ""},
    {{"alert:Exit Dialog", "panel:", "push button:Yes"}, {"enabled"}, {}, "<Alt>y"},
    {{"alert:Exit Dialog", "panel:", "push button:No"}, {"enabled"}, {}, "<Alt>n"},
};

// The separator goes in front of a part once something is in the result: "menu:File" and "menu
// item:New" give "menu:File / menu item:New".
std::string joined(const std::vector<std::string>& path) {
    std::string out;
    for (const auto& p : path)
        out += (out.empty() ? "" : " / ") + p;
    return out;
}

bool has_state(const nlohmann::json& entry, const std::string& state) {
    // The entry is const, and nlohmann's const operator[] requires the key to exist, so callers
    // must pass an object that carries "states".
    const auto& states = entry["states"];
    return std::find(states.begin(), states.end(), state) != states.end();
}

// Every object of the table is there, with its states, its key and a click action where it has a key.
void expect_objects(const ScreenReaderFixture::Tree& tree, const std::vector<ExpectedObject>& table) {
    // The ASSERT in this loop returns from this helper alone: the first missing object leaves the
    // later rows unchecked, and the calling test still continues.
    for (const ExpectedObject& e : table) {
        SCOPED_TRACE(joined(e.path));
        const nlohmann::json* entry = ScreenReaderFixture::find_in(tree, e.path);
        ASSERT_NE(entry, nullptr) << "not in the tree";
        for (const auto& s : e.states)
            EXPECT_TRUE(has_state(*entry, s)) << "lacks " << s << ": " << entry->dump();
        for (const auto& s : e.absent_states)
            EXPECT_FALSE(has_state(*entry, s)) << "has " << s << ": " << entry->dump();
        // An empty key makes no claim about actions. The Maximize button has an empty key in the
        // table, yet another test runs its action.
        if (!e.key.empty()) {
            // An object that has no key reads as an empty string, which gives a plain mismatch
            // instead of an exception.
            EXPECT_EQ(entry->value("key", ""), e.key);
            // The whole array is compared, so a second action beside "click" fails as well.
            EXPECT_EQ((*entry)["actions"], nlohmann::json::array({"click"}));
        }
    }
}

// The class adds nothing to the fixture; it gives this suite its own name, apart from the Wayland
// suite built on the same fixture.
class ScreenReaderTest : public ScreenReaderFixture {};

TEST_F(ScreenReaderTest, SeesEveryWindowMenuAndButtonWithTheirStates) {
    start(true);
    // VANTREL joins the accessibility tree some time after it starts, so the tree is asked for
    // again until the main window is in it.
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    // The table and all the geometry checks use this one snapshot, so the frame's place and those
    // of its contents come from the same answer.
    const Tree objects = tree();
    expect_objects(objects, kMainWindow);
    // Every object on the screen has its place there, inside the main window's.
    const auto frame = (*find_in(objects, {kMain}))["extents"];
    for (const nlohmann::json& entry : objects) {
        // Extents are read without a further test below, so entries lacking them must be skipped
        // here. Objects that are not showing have no place to check.
        if (!entry.contains("extents") || !has_state(entry, "showing"))
            continue;
        SCOPED_TRACE(entry.dump());
        // The four numbers are left, top, width and height, as the sums below use them.
        const auto e = entry["extents"];
        EXPECT_GT(e[2].get<int>(), 0);
        EXPECT_GT(e[3].get<int>(), 0);
        EXPECT_GE(e[0].get<int>(), frame[0].get<int>());
        EXPECT_GE(e[1].get<int>(), frame[1].get<int>());
        // Right edges may touch: with a frame at 100 and 400 wide, an object at 450 and 50 wide
        // ends at 500 and passes. The frame itself is in the list too and passes by equality.
        EXPECT_LE(e[0].get<int>() + e[2].get<int>(), frame[0].get<int>() + frame[2].get<int>());
        EXPECT_LE(e[1].get<int>() + e[3].get<int>(), frame[1].get<int>() + frame[3].get<int>());
        // In window coordinates the same place, from the window's top-left corner.
        const auto w = entry["window_extents"];
        // With the frame at 100,50, an object at 108,75 on the screen must be at 8,25 in the
        // window, and the frame itself at 0,0.
        EXPECT_EQ(w[0].get<int>(), e[0].get<int>() - frame[0].get<int>());
        EXPECT_EQ(w[1].get<int>(), e[1].get<int>() - frame[1].get<int>());
        EXPECT_EQ(w[2], e[2]);
        EXPECT_EQ(w[3], e[3]);
    }
    // Any message with this word on stderr would mean that VANTREL complained during an ordinary
    // session.
    EXPECT_EQ(count(vantrel_stderr(), "accessibility"), 0) << vantrel_stderr();
}

// One session goes through the steps in a fixed order. The Yes answer must come last because it
// ends the process.
TEST_F(ScreenReaderTest, ActionsDoWhatAClickDoes) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();

    // About... opens the About box, its OK focused; OK closes it.
    EXPECT_EQ(act("menu item", "About..."), "true");
    // The wait is for the OK button and not just the dialog, since the table and the press further
    // down need the button.
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {"dialog:About", "push button:OK"}) != nullptr; }));
    expect_objects(tree(), kAboutBox);
    // The main window waits for the box: its menus do nothing meanwhile.
    EXPECT_EQ(act("menu item", "About..."), "false");
    EXPECT_EQ(act("push button", "OK"), "true");
    // The box has to be gone first. While it is open the menus answer "false" anyway, and the
    // check on New would pass for the wrong reason.
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {"dialog:About"}) == nullptr; }));

    // A disabled item has nothing to do.
    EXPECT_EQ(act("menu item", "New"), "false");

    // No on the exit question keeps VANTREL running.
    EXPECT_EQ(act("menu item", "Exit"), "true");
    // The lambda returns the found pointer, which converts to bool. It points into a temporary
    // tree, so it may be tested but not dereferenced.
    ASSERT_TRUE(eventually([&] {
        return find_in(tree(), {"alert:Exit Dialog", "panel:", "push button:No"});
    }));
    expect_objects(tree(), kExitQuestion);
    EXPECT_EQ(act("push button", "No"), "true");
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {"alert:Exit Dialog"}) == nullptr; }));
    EXPECT_TRUE(vantrel_running());
    // The tree is kept in a variable because the entry found in it is dereferenced below.
    const Tree after = tree();
    ASSERT_NE(find_in(after, {kMain}), nullptr);
    EXPECT_TRUE(has_state(*find_in(after, {kMain}), "active"));

    // Yes ends it, with status 1.
    EXPECT_EQ(act("menu item", "Exit"), "true");
    ASSERT_TRUE(eventually([&] {
        return find_in(tree(), {"alert:Exit Dialog", "panel:", "push button:Yes"});
    }));
    EXPECT_EQ(act("push button", "Yes"), "true");
    // A process that has not ended in time yields an empty optional, which is unequal to 1 and
    // fails here.
    EXPECT_EQ(vantrel_end(), 1);
}

// One event as the listener printed it.
struct SeenEvent {
    std::string type;
    // An event carries no path, so "panel:" matches an unnamed panel anywhere.
    std::string role_name;  // "role:name"
    // For a state change 1 means gained and 0 lost, as with the enabled pair further down.
    int detail1 = 0;
};

TEST_F(ScreenReaderTest, TellsOfFocusAndWindowsAsTheyChange) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    testing::ChildProcess listener;
    std::string error;
    ASSERT_TRUE(listener.start({"/usr/bin/python3", ATSPI_CLIENT, "listen"}, stack_.environment(), &error))
        << error;
    ASSERT_EQ(listener.read_line(std::chrono::seconds(30)), "ready");

    EXPECT_EQ(act("menu item", "About..."), "true");
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {"dialog:About", "push button:OK"}) != nullptr; }));
    EXPECT_EQ(act("push button", "OK"), "true");

    // In this order, with anything else between.
    const std::vector<SeenEvent> expected = {
        {"window:create", "dialog:About", 0},
        {"window:deactivate", kMain, 0},
        {"window:activate", "dialog:About", 0},
        {"object:state-changed:focused", "push button:OK", 1},
        {"window:activate", kMain, 0},
        {"window:destroy", "dialog:About", 0},
        {"object:state-changed:focused", kMain, 1},
    };
    std::vector<std::string> seen;
    const auto is = [](const nlohmann::json& e, const SeenEvent& want) {
        return e.value("type", "") == want.type &&
               e.value("role", "") + ":" + e.value("name", "") == want.role_name &&
               e.value("detail1", -1) == want.detail1;
    };
    // Reads events until `wanted` have come in order (others between them), or a line is 30 s late.
    const auto read_until = [&](const std::vector<SeenEvent>& wanted) -> std::size_t {
        std::size_t next = 0;
        while (next < wanted.size()) {
            const auto line = listener.read_line(std::chrono::seconds(30));
            if (!line)
                break;
            seen.push_back(*line);
            const auto e = nlohmann::json::parse(*line, nullptr, false);
            if (e.is_object() && is(e, wanted[next]))
                ++next;
        }
        return next;
    };
    const auto all = [&] {
        std::string out;
        for (const auto& s : seen)
            out += s + "\n";
        return out;
    };
    EXPECT_EQ(read_until(expected), expected.size()) << all();
    // The main window was disabled while the box was open, and enabled again.
    const auto saw = [&](const SeenEvent& want) {
        return std::any_of(seen.begin(), seen.end(), [&](const std::string& line) {
            const auto e = nlohmann::json::parse(line, nullptr, false);
            return e.is_object() && is(e, want);
        });
    };
    const SeenEvent disabled{"object:state-changed:enabled", kMain, 0};
    const SeenEvent enabled{"object:state-changed:enabled", kMain, 1};
    EXPECT_TRUE(saw(disabled)) << all();
    EXPECT_TRUE(saw(enabled) || read_until({enabled}) == 1) << all();

    // Window events carry the window's name, and the box left the
    // application's children from the place it had (after the main window).
    const auto first = [&](const std::string& type, const std::string& role_name) {
        for (const auto& line : seen) {
            const auto e = nlohmann::json::parse(line, nullptr, false);
            if (e.is_object() && e.value("type", "") == type &&
                e.value("role", "") + ":" + e.value("name", "") == role_name)
                return e;
        }
        return nlohmann::json();
    };
    EXPECT_EQ(first("window:activate", "dialog:About").value("data", ""), "About") << all();
    EXPECT_EQ(first("window:destroy", "dialog:About").value("data", ""), "About") << all();
    EXPECT_EQ(first("object:children-changed:remove", "application:vantrel").value("detail1", -1), 1)
        << all();

    // Maximised, the frame's button is called Restore: its name changes.
    EXPECT_EQ(act("push button", "Maximize"), "true");
    EXPECT_EQ(read_until({{"object:property-change:accessible-name", "push button:Restore", 0}}), 1u)
        << all();

    // A pull-down opening shows its items, and closing hides them again.
    EXPECT_EQ(act("menu", "File"), "true");
    EXPECT_EQ(read_until({{"object:state-changed:showing", "menu item:Exit", 1}}), 1u) << all();
    int status = -1;
    ASSERT_TRUE(testing::run_command({"/usr/bin/xdotool", "key", "Escape"}, stack_.environment(),
                                     std::chrono::seconds(10), &status));
    EXPECT_EQ(read_until({{"object:state-changed:showing", "menu item:Exit", 0}}), 1u) << all();
}

TEST_F(ScreenReaderTest, ComesAndGoesWithTheDesktopsSetting) {
    start(false);
    // Off: VANTREL runs, and the registry has never heard of it.
    int status = -1;
    // With accessibility off there is no tree to poll, so the window itself proves that VANTREL is
    // up. Without this wait, its absence from the registry would prove nothing.
    ASSERT_TRUE(testing::run_command({"/usr/bin/xdotool", "search", "--sync", "--name", "VANTREL"},
                                     stack_.environment(), std::chrono::seconds(30), &status));
    ASSERT_EQ(status, 0);
    // The list is fetched on each call, which lets eventually() use this as its condition.
    const auto has_vantrel = [&] {
        const auto apps = applications();
        return std::find(apps.begin(), apps.end(), "vantrel") != apps.end();
    };
    EXPECT_FALSE(has_vantrel());

    std::string error;
    // The second round shows that VANTREL can register again after it has left.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(stack_.set_enabled(true, &error)) << error;
        ASSERT_TRUE(eventually(has_vantrel)) << vantrel_stderr();
        // Being listed is not enough: an item deep in the File menu must be reachable again as
        // well.
        EXPECT_NE(find_in(tree(), {kMain, kBar, "menu:File", "menu item:Exit"}), nullptr);
        ASSERT_TRUE(stack_.set_enabled(false, &error)) << error;
        // The entry must disappear before the next round, or that round would find the old one and
        // pass at once.
        ASSERT_TRUE(eventually([&] { return !has_vantrel(); })) << vantrel_stderr();
    }
    EXPECT_TRUE(vantrel_running());
    EXPECT_EQ(count(vantrel_stderr(), "accessibility"), 0) << vantrel_stderr();
}

TEST_F(ScreenReaderTest, ALauncherThatComesLaterIsFollowed) {
    start_desktop(false);
    // A failed ASSERT inside a helper ends only that helper, so the test has to ask whether it may
    // go on.
    ASSERT_FALSE(HasFatalFailure());
    start_vantrel_here();
    int status = -1;
    // The window must be there before the launcher starts; otherwise this would be the ordinary
    // start order.
    ASSERT_TRUE(testing::run_command({"/usr/bin/xdotool", "search", "--sync", "--name", "VANTREL"},
                                     stack_.environment(), std::chrono::seconds(30), &status));
    std::string error;
    ASSERT_TRUE(stack_.start_launcher(&error)) << error;
    ASSERT_TRUE(stack_.set_enabled(true, &error)) << error;
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    EXPECT_EQ(count(vantrel_stderr(), "accessibility"), 0) << vantrel_stderr();
}

TEST_F(ScreenReaderTest, MalformedCallsAreRefusedAndReportedOnce) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    const std::vector<std::string> expected = {
        "GetChildAtIndex: org.freedesktop.DBus.Error.InvalidArgs",
        "GetChildAtIndex: org.freedesktop.DBus.Error.InvalidArgs",
        "GetChildAtIndex: org.freedesktop.DBus.Error.InvalidArgs",
        "GetRole: org.freedesktop.DBus.Error.UnknownObject",
        "GetRole: org.freedesktop.DBus.Error.UnknownObject",
        "NoSuchMethod: org.freedesktop.DBus.Error.UnknownMethod",
        "DoAction: org.freedesktop.DBus.Error.InvalidArgs",
        "GetExtents: org.freedesktop.DBus.Error.InvalidArgs",
        "Contains: org.freedesktop.DBus.Error.InvalidArgs",
        "GetAccessibleAtPoint: org.freedesktop.DBus.Error.InvalidArgs",
        "Contains: org.freedesktop.DBus.Error.InvalidArgs",
        "after: 75",  // the application's role: it still answers
    };
    // The whole list is compared, so a missing, extra or reordered answer fails too.
    EXPECT_EQ(client({"malformed"}), expected);
    EXPECT_TRUE(vantrel_running());
    // Eleven calls were answered with an error, yet stderr holds one report.
    EXPECT_EQ(count(vantrel_stderr(), "refused a client's call"), 1) << vantrel_stderr();
}

TEST_F(ScreenReaderTest, BusesThatGoAwayLeaveVantrelRunningAndAreReportedOnce) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    std::string error;
    ASSERT_TRUE(stack_.kill_accessibility_bus(&error)) << error;
    // Waiting for the first report keeps the two losses apart: the session bus goes down once this
    // one has been noticed.
    ASSERT_TRUE(eventually([&] { return count(vantrel_stderr(), "lost the accessibility bus") > 0; }))
        << vantrel_stderr();
    stack_.kill_session_bus();
    ASSERT_TRUE(eventually([&] { return count(vantrel_stderr(), "lost the session bus") > 0; }))
        << vantrel_stderr();
    // Still there for its user: its window stays, and a signal ends it as ever.
    EXPECT_TRUE(vantrel_running());
    int status = -1;
    // Without --sync the search does not wait for a window, so the window must have survived.
    ASSERT_TRUE(testing::run_command({"/usr/bin/xdotool", "search", "--name", "VANTREL"},
                                     stack_.environment(), std::chrono::seconds(30), &status));
    EXPECT_EQ(status, 0);
    vantrel_.process->kill(SIGTERM);
    // SIGTERM is 15, so the expected status is 143.
    EXPECT_EQ(vantrel_end(), 128 + SIGTERM);
    // Repeats are counted after the process has ended, when no further report can be added.
    const std::string err = vantrel_stderr();
    EXPECT_EQ(count(err, "lost the accessibility bus"), 1) << err;
    EXPECT_EQ(count(err, "lost the session bus"), 1) << err;
}

TEST_F(ScreenReaderTest, ARegistryThatNeverAnswersIsReportedOnceAndVantrelGoesOn) {
    start_desktop(false);
    ASSERT_FALSE(HasFatalFailure());
    testing::ChildProcess desktop;
    std::string error;
    ASSERT_TRUE(desktop.start({"/usr/bin/python3", SILENT_REGISTRY}, stack_.environment(), &error)) << error;
    // The silent registry must be in place before VANTREL starts, so that VANTREL meets it from
    // the beginning.
    ASSERT_EQ(desktop.read_line(std::chrono::seconds(30)), "ready");
    start_vantrel_here();
    // Its window comes up while the registry keeps the call.
    int status = -1;
    ASSERT_TRUE(testing::run_command({"/usr/bin/xdotool", "search", "--sync", "--name", "VANTREL"},
                                     stack_.environment(), std::chrono::seconds(30), &status));
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(eventually([&] { return count(vantrel_stderr(), "registry did not embed") > 0; }))
        << vantrel_stderr();
    EXPECT_TRUE(vantrel_running());
    vantrel_.process->kill(SIGTERM);
    EXPECT_EQ(vantrel_end(), 128 + SIGTERM);
    // The wait above accepts one report or more; the exact count is taken after the end, when the
    // text is final.
    EXPECT_EQ(count(vantrel_stderr(), "registry did not embed"), 1) << vantrel_stderr();
    desktop.kill(SIGTERM);
    EXPECT_TRUE(desktop.wait(std::chrono::seconds(10)));
}

// Presses a key with xdotool, as a person at the keyboard would.
void press(const std::map<std::string, std::string>& env, const std::string& key) {
    int status = -1;
    ASSERT_TRUE(
        testing::run_command({"/usr/bin/xdotool", "key", key}, env, std::chrono::seconds(10), &status));
    ASSERT_EQ(status, 0) << key;
}

struct PullDownCase {
    const char* test_name;
    std::vector<std::string> keys;  // what opens it
    std::string focused;            // "role:name" of the item the keyboard rests on
};

void PrintTo(const PullDownCase& c, std::ostream* os) {
    *os << c.test_name;
}

class OneObjectForEachItemTest : public ScreenReaderFixture,
                                 public ::testing::WithParamInterface<PullDownCase> {};

// Each item of an open pull-down is one object: the focused one has its
// place inside the pull-down's window on the screen, the main window's hit
// test at its centre answers it, and no other object has its name.
TEST_P(OneObjectForEachItemTest, TheFocusedItemIsWhereItIsDrawn) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    testing::XObserver x(x_server_->display());
    ASSERT_TRUE(x.ok());
    const std::set<xcb_window_t> before = x.children_of_root();
    for (const std::string& key : GetParam().keys)
        press(stack_.environment(), key);
    nlohmann::json focused;
    ASSERT_TRUE(eventually([&] {
        const auto lines = client({"focused"});
        focused = lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.front(), nullptr, false);
        return focused.is_object() &&
               focused["role"].get<std::string>() + ":" + focused["name"].get<std::string>() ==
                   GetParam().focused;
    })) << focused.dump();
    EXPECT_TRUE(has_state(focused, "showing")) << focused.dump();
    EXPECT_TRUE(has_state(focused, "selected")) << focused.dump();
    EXPECT_EQ(focused["at_centre"], GetParam().focused);
    // The pull-down: the window that came up for it.
    std::optional<XRect> pull_down;
    for (xcb_window_t w : x.children_of_root()) {
        if (!before.count(w) && x.viewable(w))
            pull_down = x.geometry(w);
    }
    ASSERT_TRUE(pull_down);
    const auto e = focused["extents"].get<std::vector<int>>();
    EXPECT_GT(e[2], 0);
    EXPECT_GT(e[3], 0);
    EXPECT_GE(e[0], pull_down->x);
    EXPECT_GE(e[1], pull_down->y);
    EXPECT_LE(e[0] + e[2], pull_down->x + pull_down->width);
    EXPECT_LE(e[1] + e[3], pull_down->y + pull_down->height);
    const Tree objects = tree();
    EXPECT_EQ(std::count_if(objects.begin(), objects.end(),
                            [&](const nlohmann::json& o) {
                                return o["role"].get<std::string>() + ":" + o["name"].get<std::string>() ==
                                       GetParam().focused;
                            }),
              1);
    EXPECT_EQ(count(vantrel_stderr(), "accessibility"), 0) << vantrel_stderr();
}

INSTANTIATE_TEST_SUITE_P(
    PullDowns, OneObjectForEachItemTest,
    ::testing::Values(PullDownCase{"FileByF10AndDown", {"F10", "Down"}, "menu item:New"},
                      PullDownCase{"FileToItsLastItem", {"alt+f", "Up"}, "menu item:Exit"},
                      PullDownCase{"HelpByAltH", {"alt+h"}, "menu item:Help for help..."},
                      PullDownCase{"SystemMenuByAltSpace", {"alt+space"}, "menu item:Restore"}),
    [](const ::testing::TestParamInfo<PullDownCase>& info) { return std::string(info.param.test_name); });

// A reader's actions have what effect clicks could have: thousands at once
// open one About box, and one exit question.
TEST_F(ScreenReaderTest, ABurstOfActionsOpensOneWindow) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    const auto windows_named = [&](const std::string& role_name) {
        const Tree objects = tree();
        return std::count_if(objects.begin(), objects.end(), [&](const nlohmann::json& o) {
            return o["path"].size() == 2 && o["path"][1] == role_name;
        });
    };
    struct Burst {
        std::string item;
        std::string window;
        std::string dismiss;  // the button that closes it
    };
    for (const Burst& b :
         {Burst{"About...", "dialog:About", "OK"}, Burst{"Exit", "alert:Exit Dialog", "No"}}) {
        SCOPED_TRACE(b.item);
        const auto accepted = client({"actions", "10000", "menu item", b.item});
        ASSERT_FALSE(accepted.empty());
        ASSERT_TRUE(eventually([&] { return windows_named(b.window) > 0; })) << vantrel_stderr();
        // Whatever was accepted has run once the window answers a call of its own.
        ASSERT_FALSE(client({"focused"}).empty());
        EXPECT_EQ(windows_named(b.window), 1);
        EXPECT_EQ(act("push button", b.dismiss), "true");
        ASSERT_TRUE(eventually([&] { return windows_named(b.window) == 0; }));
    }
    EXPECT_TRUE(vantrel_running());
}

// Contains and GetAccessibleAtPoint with points at the ends of int's range,
// the window partly off the screen: no object holds them, and the run goes
// on (the sanitizer build ends it at the first overflow).
TEST_F(ScreenReaderTest, HitTestsAtTheEndsOfIntAnswerNothing) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    int status = -1;
    ASSERT_TRUE(testing::run_command(
        {"/usr/bin/xdotool", "search", "--name", "^VANTREL", "windowmove", "%@", "-300", "-100"},
        stack_.environment(), std::chrono::seconds(10), &status));
    ASSERT_TRUE(eventually([&] {
        const Tree now = tree();
        const nlohmann::json* frame = find_in(now, {kMain});
        return frame && (*frame)["extents"][0].get<int>() < 0;
    }));
    const std::string frame_name = kMain.substr(kMain.find(':') + 1);
    const std::vector<std::pair<long long, long long>> points = {
        {INT_MAX, 100},     {100, INT_MAX},     {INT_MIN, 100},   {100, INT_MIN},
        {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX - 1, 0}, {INT_MIN + 1, -1}};
    for (const char* coords : {"0", "1", "2"}) {
        for (const auto& [px, py] : points) {
            SCOPED_TRACE(std::to_string(px) + "," + std::to_string(py) + " in coordinates " + coords);
            const auto lines =
                client({"hit", "frame", frame_name, std::to_string(px), std::to_string(py), coords});
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(nlohmann::json::parse(lines.front(), nullptr, false),
                      (nlohmann::json{{"contains", false}, {"at", nullptr}}));
        }
    }
    // A point inside still finds what is there.
    const auto inside = client({"hit", "frame", frame_name, "10", "10", "1"});
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(inside.front(), nullptr, false)["contains"], true);
    EXPECT_TRUE(vantrel_running());
}

// A screen reader's key listener (atspi_client.py keys): what it heard,
// line by line.
class KeyListenerProcess {
  public:
    bool start(const std::map<std::string, std::string>& env, const std::vector<std::string>& args,
               std::string* error) {
        std::vector<std::string> argv = {"/usr/bin/python3", ATSPI_CLIENT, "keys"};
        argv.insert(argv.end(), args.begin(), args.end());
        return process_.start(argv, env, error) && process_.read_line(std::chrono::seconds(30)) == "ready";
    }
    ~KeyListenerProcess() {
        if (process_.pid() > 0)
            process_.kill(SIGKILL);
    }
    // The next line that `want` accepts, skipping others (kept in seen()); nullopt after 30 s without one.
    std::optional<nlohmann::json> next(const std::function<bool(const nlohmann::json&)>& want) {
        while (const auto line = process_.read_line(std::chrono::seconds(30))) {
            seen_.push_back(*line);
            auto e = nlohmann::json::parse(*line, nullptr, false);
            if (want(e))
                return e;
        }
        return std::nullopt;
    }
    std::optional<nlohmann::json> key(const std::string& type, const std::string& string) {
        return next([&](const nlohmann::json& e) {
            return e.value("type", "") == type && e.value("string", "") == string;
        });
    }
    std::optional<nlohmann::json> key(const std::string& type, int hw_code) {
        return next([&](const nlohmann::json& e) {
            return e.value("type", "") == type && e.value("hw_code", 0) == hw_code;
        });
    }
    std::optional<nlohmann::json> focus(const std::string& role_name) {
        return next([&](const nlohmann::json& e) { return e.value("focus", "") == role_name; });
    }
    std::string seen() const {
        std::string out;
        for (const auto& s : seen_)
            out += s + "\n";
        return out;
    }

  private:
    testing::ChildProcess process_;
    std::vector<std::string> seen_;
};

struct EchoCase {
    const char* test_name;
    std::string key;     // as xdotool names it
    std::string string;  // the event string the reader gets
    int id;              // the key symbol
    int hw_code;         // the key code (Xvfb's default map)
    int modifiers;       // of the press
};

void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.test_name;
}

class KeyEchoTest : public ScreenReaderFixture, public ::testing::WithParamInterface<EchoCase> {};

// Every press and release reaches a registered key listener, told as GTK
// tells it: the key symbol, the key code, the modifiers, the text or the
// key's name.
TEST_P(KeyEchoTest, TheReaderHearsEveryPressAndRelease) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    KeyListenerProcess listener;
    std::string error;
    ASSERT_TRUE(listener.start(stack_.environment(), {"answer"}, &error)) << error;
    const EchoCase& c = GetParam();
    press(stack_.environment(), c.key);
    const auto pressed = listener.key("press", c.hw_code);
    ASSERT_TRUE(pressed) << listener.seen();
    EXPECT_EQ((*pressed)["string"], c.string);
    EXPECT_EQ((*pressed)["id"], c.id);
    EXPECT_EQ((*pressed)["modifiers"].get<int>() & 0xFF, c.modifiers);
    // Released with what is held then (xdotool lets Shift go first).
    ASSERT_TRUE(listener.key("release", c.hw_code)) << listener.seen();
    EXPECT_TRUE(vantrel_running());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyEchoTest,
                         ::testing::Values(EchoCase{"Letter", "a", "a", 'a', 38, 0},
                                           EchoCase{"ShiftedLetter", "shift+b", "B", 'B', 56, 1},
                                           EchoCase{"Space", "space", "space", ' ', 65, 0},
                                           EchoCase{"KeypadEnter", "KP_Enter", "KP_Enter", 0xff8d, 104, 0},
                                           EchoCase{"FunctionKey", "F10", "F10", 0xffc7, 76, 0},
                                           EchoCase{"ModifierAlone", "Insert", "Insert", 0xff63, 118, 0}),
                         [](const ::testing::TestParamInfo<EchoCase>& info) {
                             return std::string(info.param.test_name);
                         });

// A key the reader consumes (its own command) never reaches the window: F10
// taken, Alt+H after it still opens Help, and File never had the focus.
TEST_F(ScreenReaderTest, AKeyTheReaderConsumesNeverReachesTheWindow) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    KeyListenerProcess listener;
    std::string error;
    ASSERT_TRUE(listener.start(stack_.environment(), {"answer", "F10"}, &error)) << error;
    press(stack_.environment(), "F10");
    ASSERT_TRUE(listener.key("release", "F10")) << listener.seen();
    press(stack_.environment(), "alt+h");
    ASSERT_TRUE(listener.focus("menu item:Help for help...")) << listener.seen();
    EXPECT_EQ(count(listener.seen(), "\"focus\": \"menu:File\""), 0) << listener.seen();
}

// A listener that never answers: each key goes on after the short bound, in
// order, and VANTREL keeps answering the reader meanwhile.
TEST_F(ScreenReaderTest, AListenerThatNeverAnswersDelaysKeysOnlyByTheBound) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    KeyListenerProcess listener;
    std::string error;
    ASSERT_TRUE(listener.start(stack_.environment(), {"stall"}, &error)) << error;
    press(stack_.environment(), "F10");
    ASSERT_TRUE(listener.key("press", "F10")) << listener.seen();
    // The listener is held in its first key for good; VANTREL is not.
    press(stack_.environment(), "Right");
    const auto focused_now = [&] {
        const auto lines = client({"focused"});
        const auto e =
            lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.front(), nullptr, false);
        return e.is_object() ? e["role"].get<std::string>() + ":" + e["name"].get<std::string>()
                             : std::string();
    };
    EXPECT_TRUE(eventually([&] { return focused_now() == "menu:Help"; })) << focused_now();
    press(stack_.environment(), "Escape");
    EXPECT_TRUE(eventually([&] { return focused_now() == kMain; })) << focused_now();
    EXPECT_TRUE(vantrel_running());
}

// Checks one label's Text as a reader's review walks it: every character
// there, the words as they are written, each character's box inside the
// label and after the one before it on its line, and the point at a box's
// centre found again as that character.
void expect_label_text(const nlohmann::json& t, const std::string& name,
                       const std::vector<std::string>& words) {
    SCOPED_TRACE(name);
    EXPECT_EQ(t["text"], name);
    EXPECT_EQ(t["count"], static_cast<int>(name.size()));
    EXPECT_EQ(t["caret"], -1);
    EXPECT_EQ(t["words"].get<std::vector<std::string>>(), words);
    const auto label = t["extents"].get<std::vector<int>>();
    const auto boxes = t["boxes"].get<std::vector<std::vector<int>>>();
    ASSERT_EQ(boxes.size(), name.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& b = boxes[i];
        EXPECT_GT(b[2], 0);
        EXPECT_GE(b[0], label[0]);
        EXPECT_GE(b[1], label[1]);
        EXPECT_LE(b[0] + b[2], label[0] + label[2]);
        EXPECT_LE(b[1] + b[3], label[1] + label[3]);
        if (i > 0 && b[1] == boxes[i - 1][1]) {
            EXPECT_EQ(b[0], boxes[i - 1][0] + boxes[i - 1][2]);
        }
        EXPECT_EQ(t["at_box_centres"][i], static_cast<int>(i));
    }
}

// The About box's labels and the exit question's message are text a
// reader reviews word by word and character by character, where they are
// drawn.
TEST_F(ScreenReaderTest, LabelsAreTextToReviewByWordAndCharacter) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    const auto text_of = [&](const std::string& name) {
        const auto lines = client({"text", "label", name});
        return lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.front(), nullptr, false);
    };
    EXPECT_EQ(act("menu item", "About..."), "true");
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {"dialog:About", "push button:OK"}) != nullptr; }));
    expect_label_text(text_of("VANTREL Version 1.0"), "VANTREL Version 1.0", {"VANTREL ", "Version ", "1.0"});
    expect_label_text(text_of("A CPLUS WM Application"), "A CPLUS WM Application",
                      {"A ", "CPLUS ", "WM ", "Application"});
    EXPECT_EQ(act("push button", "OK"), "true");
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {"dialog:About"}) == nullptr; }));
    EXPECT_EQ(act("menu item", "Exit"), "true");
    const std::string question = "Are you sure you want to exit?";
    ASSERT_TRUE(eventually([&] {
        return find_in(tree(), {"alert:Exit Dialog", "panel:", "label:" + question});
    }));
    expect_label_text(text_of(question), question,
                      {"Are ", "you ", "sure ", "you ", "want ", "to ", "exit?"});
    EXPECT_EQ(count(vantrel_stderr(), "accessibility"), 0) << vantrel_stderr();
}

struct RelationCase {
    std::string role;
    std::string name;
    std::string opened_by;  // the item whose action opens its window, if any
    nlohmann::json want;    // what `relations` prints
};

// What GTK tells a reader beside the tree: a menu's items are its node
// children, a dialog's or alert's text is its description (the labels
// describe it), the menu bar and menus say which item is selected.
TEST_F(ScreenReaderTest, RelationsDescriptionsAndSelectionAsGtkGivesThem) {
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    const std::string question = "Are you sure you want to exit?";
    const std::vector<RelationCase> table = {
        {"menu item",
         "About...",
         "",
         {{"description", ""}, {"relations", {{"node child of", {"menu:Help"}}}}}},
        {"menu",
         "Help",
         "",
         {{"description", ""},
          {"relations", nlohmann::json::object()},
          {"selected", nlohmann::json::array()}}},
        {"dialog",
         "About",
         "About...",
         {{"description",
           "VANTREL Version 1.0 By Orla Penvarrick (orlap@example.net) Quillmere Softworks, Desktop "
           "Apps Dept A CPLUS WM Application"},
          {"relations",
           {{"described by",
             {"label:VANTREL Version 1.0", "label:By Orla Penvarrick (orlap@example.net)",
              "label:Quillmere Softworks, Desktop Apps Dept", "label:A CPLUS WM Application"}}}}}},
        {"label",
         "A CPLUS WM Application",
         "",
         {{"description", ""}, {"relations", {{"description for", {"dialog:About"}}}}}},
        {"alert",
         "Exit Dialog",
         "Exit",
         {{"description", question}, {"relations", {{"described by", {"label:" + question}}}}}},
        {"label",
         question,
         "",
         {{"description", ""}, {"relations", {{"description for", {"alert:Exit Dialog"}}}}}},
    };
    for (const RelationCase& c : table) {
        SCOPED_TRACE(c.role + ":" + c.name);
        if (!c.opened_by.empty()) {
            for (const char* button : {"OK", "No"})
                act("push button", button);  // whatever the case before opened
            ASSERT_TRUE(eventually([&] { return act("menu item", c.opened_by) == "true"; }));
            ASSERT_TRUE(eventually([&] {
                const Tree now = tree();
                return find_in(now, {c.role + ":" + c.name}) != nullptr;
            }));
        }
        const auto lines = client({"relations", c.role, c.name});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(lines.front(), nullptr, false), c.want);
    }
    act("push button", "No");
    // The highlighted item is the selected child of the menu bar and of its menu.
    press(stack_.environment(), "alt+h");
    const nlohmann::json help_open = {{"description", ""},
                                      {"relations", nlohmann::json::object()},
                                      {"selected", {"menu item:Help for help..."}}};
    EXPECT_TRUE(eventually([&] {
        const auto lines = client({"relations", "menu", "Help"});
        return !lines.empty() && nlohmann::json::parse(lines.front(), nullptr, false) == help_open;
    }));
}

// The locale a reader is told is the one the environment names.
TEST_F(ScreenReaderTest, TheLocaleIsTheEnvironments) {
    start(true, {{"LANG", "de_DE.UTF-8"}, {"LC_TIME", "fr_FR.UTF-8@euro"}});
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    const auto lines = client({"locale"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines.front(), nullptr, false),
              (nlohmann::json{{"accessible", "de_DE"},
                              {"categories", {"de_DE", "de_DE", "de_DE", "de_DE", "de_DE", "fr_FR"}}}));
}

// VmRSS of a process in KiB, from /proc; -1 when it cannot be read.
long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// A flood of property reads is answered from the descriptions kept, and
// leaves VANTREL's memory where it was.
TEST_F(ScreenReaderTest, AFloodOfReadsLeavesMemoryWhereItWas) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "the address sanitizer keeps freed memory in its quarantine: resident memory says nothing";
#endif
    start(true);
    ASSERT_TRUE(eventually([&] { return find_in(tree(), {kMain}) != nullptr; })) << vantrel_stderr();
    // Once, so that what a read first touches is in memory before measuring.
    ASSERT_EQ(client({"flood", "1000"}), std::vector<std::string>{"1000"});
    const long before = resident_kib(vantrel_.process->pid());
    ASSERT_GT(before, 0);
    // (bench/accessibility floods 100000; the sanitizer build answers a third as fast)
    ASSERT_EQ(client({"flood", "30000"}), std::vector<std::string>{"30000"});
    const long after = resident_kib(vantrel_.process->pid());
    EXPECT_LE(after - before, 1024) << before << " KiB before, " << after << " KiB after";
    EXPECT_TRUE(vantrel_running());
}

}  // namespace
}  // namespace vwm::test
