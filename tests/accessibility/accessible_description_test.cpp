// What the built-in controls say of themselves to a screen reader, what
// their actions do, and what the window manager tells an observer, at the
// window manager's level (headless driver, real controls and resources).
#include "controls/class_names.h"
#include "core/accessibility_observer.h"
#include "support/framed_client_fixture.h"

namespace vwm::test {
namespace {

constexpr ULONG kFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_ICON | FCF_SIZEBORDER | FCF_MINMAX;
constexpr USHORT kIdmNew = 111;
// Repeats IDM_ABOUT from resources/vantrel.h; the two must change together, since a test below
// looks for this id in the command the menu sends.
constexpr USHORT kIdmAbout = 195;

// One text with its expected results: `cp437` goes in as code page 437 bytes, `name` comes out as
// UTF-8, and an empty `key` means the text has no mnemonic.
struct TextCase {
    const char* test_name;
    std::string cp437;
    bool with_alt;
    std::string name;
    std::string key;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name and not a
// dump of the struct.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.test_name;
}

class AccessibleTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(AccessibleTextTest, NameAndKeyBinding) {
    EXPECT_EQ(accessible_name(GetParam().cp437), GetParam().name);
    EXPECT_EQ(accessible_key_binding(GetParam().cp437, GetParam().with_alt), GetParam().key);
}

// A tilde marks the next character as the mnemonic, reported in lower case: "~File" with Alt gives
// "File" and "<Alt>f". Two tildes stand for one in the text and mark nothing, a tilde at the very
// end is dropped, and so are a tab with what follows it and trailing blanks. Byte 0x82 is e-acute
// in code page 437, hence the UTF-8 pair C3 A9.
INSTANTIATE_TEST_SUITE_P(
    Texts, AccessibleTextTest,
    ::testing::Values(TextCase{"MnemonicFirst", "~New", false, "New", "n"},
                      TextCase{"MnemonicInside", "E~xit", false, "Exit", "x"},
                      TextCase{"BarItemWithAlt", "~File", true, "File", "<Alt>f"},
                      TextCase{"KeyNameAfterTab", "~Close\tAlt+F4", false, "Close", "c"},
                      TextCase{"DoubledTildeIsText", "a~~b", false, "a~b", ""},
                      TextCase{"NoMnemonic", "About", false, "About", ""},
                      TextCase{"TrailingBlanks", "Version 1.0  ", false, "Version 1.0", ""},
                      TextCase{"OnlyBlanks", "   ", false, "", ""},
                      TextCase{"TrailingTilde", "Odd~", false, "Odd", ""},
                      TextCase{"CodePage437", "Caf\x82", false, "Caf\xC3\xA9", ""},
                      TextCase{"Empty", "", false, "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.test_name); });

// Every change the window manager reports, in order.
class RecordingObserver final : public AccessibilityObserver {
  public:
    void accessible_changed(HWND hwnd, HWND parent, std::uint32_t changes) override {
        seen.push_back({hwnd, parent, changes});
    }
    struct Seen {
        HWND hwnd;
        HWND parent;
        std::uint32_t changes;
    };
    std::vector<Seen> seen;
    // `changes` is a set of bits and one report may carry several, so this tests for a shared bit,
    // not equality, and says nothing of order or number.
    bool saw(HWND hwnd, std::uint32_t change) const {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const Seen& s) { return s.hwnd == hwnd && (s.changes & change); });
    }
};

class AccessibleDescriptionTest : public FramedClientTest {
  protected:
    // The tilde in the title is deliberate: the frame's accessible name is expected without it.
    void SetUp() override { start_framed(FramedClient{kFlags, Rect{100, 120, 560, 420}, "Main ~Title", {}}); }
    HWND bar() { return wm().tree().child_by_id(frame(), controls::FID_MENU); }
    // The bar's part named `name`, or -1.
    int part_named(HWND window, const std::string& name) {
        // The index found here is the part number request_action takes, so it holds only while the
        // window's list of parts stays the same.
        const AccessibleDescription d = wm().describe(window);
        for (std::size_t i = 0; i < d.parts.size(); ++i) {
            if (d.parts[i].name == name)
                return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(AccessibleDescriptionTest, FrameAndItsControlsDescribeThemselves) {
    const AccessibleDescription main_window = wm().describe(frame());
    EXPECT_EQ(main_window.self.role, AccessibleRole::Frame);
    EXPECT_EQ(main_window.self.name, "Main Title");
    EXPECT_TRUE(main_window.self.states & accessible_state::Resizable);
    EXPECT_TRUE(main_window.self.states & accessible_state::Enabled);

    EXPECT_FALSE(wm().describe(wm().tree().child_by_id(frame(), controls::FID_TITLEBAR)).exposed);
    const AccessibleDescription buttons =
        wm().describe(wm().tree().child_by_id(frame(), controls::FID_MINMAX));
    ASSERT_EQ(buttons.parts.size(), 2u);
    EXPECT_EQ(buttons.parts[0].name, "Minimize");
    EXPECT_EQ(buttons.parts[1].name, "Maximize");
    EXPECT_EQ(buttons.parts[0].role, AccessibleRole::PushButton);
    EXPECT_FALSE(buttons.parts[0].rect.empty());

    // The bar's items, each followed by its pull-down's, as the menu holds them.
    const AccessibleDescription menu = wm().describe(bar());
    EXPECT_EQ(menu.self.role, AccessibleRole::MenuBar);
    const int file = part_named(bar(), "File");
    const int fresh = part_named(bar(), "New");
    const int about = part_named(bar(), "About...");
    // These must stop the test: -1 from part_named would otherwise index the vector below.
    ASSERT_GE(file, 0);
    ASSERT_GE(fresh, 0);
    ASSERT_GE(about, 0);
    EXPECT_EQ(menu.parts[file].role, AccessibleRole::Menu);
    EXPECT_EQ(menu.parts[file].parent, -1);
    EXPECT_EQ(menu.parts[file].key_binding, "<Alt>f");
    // A part's parent is an index into the same list, so New names File's position, while File, on
    // the bar itself, has -1.
    EXPECT_EQ(menu.parts[fresh].parent, file);
    EXPECT_EQ(menu.parts[fresh].role, AccessibleRole::MenuItem);
    EXPECT_FALSE(menu.parts[fresh].states & accessible_state::Enabled);
    EXPECT_TRUE(menu.parts[about].states & accessible_state::Enabled);
    EXPECT_EQ(menu.parts[about].actions, std::vector<std::string>{"click"});
    const auto separators = std::count_if(menu.parts.begin(), menu.parts.end(), [](const AccessibleNode& n) {
        return n.role == AccessibleRole::Separator;
    });
    EXPECT_GE(separators, 2);
}

TEST_F(AccessibleDescriptionTest, ActionsRunFromTheMessageLoopAsAClickWould) {
    const int about = part_named(bar(), "About...");
    const int fresh = part_named(bar(), "New");
    ASSERT_GE(about, 0);
    // Nothing for a disabled item, an action or part that is not there, a window that is gone.
    EXPECT_FALSE(wm().request_action(bar(), fresh, 0));
    // About has the single action "click" at index 0, so index 1 is just past the end.
    EXPECT_FALSE(wm().request_action(bar(), about, 1));
    EXPECT_FALSE(wm().request_action(bar(), 5000, 0));
    EXPECT_FALSE(wm().request_action(0xDEAD, -1, 0));
    // Nothing while the frame takes no input, as when a modal window is open over it.
    wm().enable_window(frame(), false);
    // The same request succeeds once the frame is enabled again, so the refusal here comes from
    // the frame's state alone.
    EXPECT_FALSE(wm().request_action(bar(), about, 0));
    wm().enable_window(frame(), true);
    // True means only that the request was accepted; the command follows when the message loop
    // runs.
    EXPECT_TRUE(wm().request_action(bar(), about, 0));
    // Not run inside the call that asked for it.
    EXPECT_TRUE(with_message(log().entries(), WM_COMMAND).empty());
    pump();
    const auto commands = with_message(log().entries(), WM_COMMAND);
    // Exactly one command also proves that none of the refused requests above left anything
    // queued.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].fields[0], Value(client()));
    EXPECT_EQ(commands[0].fields[2], Value(MPFROM2SHORT(kIdmAbout, 0)));
    // The source is the menu, so the client can't tell this command from a real click on the item.
    EXPECT_EQ(commands[0].fields[3], Value(MPFROM2SHORT(CMDSRC_MENU, 0)));
    (void)kIdmNew;
}

TEST_F(AccessibleDescriptionTest, AFrameButtonsClickSendsItsCommand) {
    const HWND buttons = wm().tree().child_by_id(frame(), controls::FID_MINMAX);
    // Part 1 is the Maximize button, part 0 being Minimize.
    EXPECT_TRUE(wm().request_action(buttons, 1, 0));
    pump();
    EXPECT_TRUE(wm().find(frame())->style & WS_MAXIMIZED);
    // The button keeps its place in the list and changes its name with the frame's state, so a
    // maximized frame offers Restore at the same index.
    EXPECT_EQ(wm().describe(buttons).parts[1].name, "Restore");
    EXPECT_FALSE(wm().describe(frame()).self.states & accessible_state::Resizable);
}

TEST_F(AccessibleDescriptionTest, TheObserverHearsOfWindowsFocusAndMenus) {
    RecordingObserver observer;
    // Set only after SetUp has built the first frame, so the reports start with the second one.
    wm().set_accessibility_observer(&observer);
    HWND client = 0;
    const HWND second = create_frame(kFlags, Rect{200, 200, 300, 200}, &client, "Second");
    ASSERT_NE(second, 0u);
    pump();
    EXPECT_TRUE(observer.saw(second, accessible_change::Created));
    EXPECT_TRUE(observer.saw(second, accessible_change::Shown));
    EXPECT_TRUE(observer.saw(second, accessible_change::Activated));
    // Activating the second frame takes activation from the first, and both sides must be
    // reported.
    EXPECT_TRUE(observer.saw(frame(), accessible_change::Deactivated));
    EXPECT_TRUE(observer.saw(wm().activation().focus(), accessible_change::Focus));

    // F10 highlights the first bar item: the bar's focused part moves.
    observer.seen.clear();
    key("F10");
    run();
    const HWND second_bar = wm().tree().child_by_id(second, controls::FID_MENU);
    // The highlight moves within the bar, yet it is reported as a focus change on the bar's
    // window; focused_part then tells which item has it.
    EXPECT_TRUE(observer.saw(second_bar, accessible_change::Focus));
    EXPECT_GE(wm().describe(second_bar).focused_part, 0);

    observer.seen.clear();
    wm().destroy_window(second);
    // Searches by hand where saw() would give only yes or no, because the parent in the report is
    // checked as well.
    const auto destroyed = std::find_if(observer.seen.begin(), observer.seen.end(), [&](const auto& s) {
        return s.hwnd == second && (s.changes & accessible_change::Destroyed);
    });
    ASSERT_NE(destroyed, observer.seen.end());
    EXPECT_EQ(destroyed->parent, HWND_DESKTOP);
    // The observer is a local of this test, so the window manager must let go of its address
    // before it goes out of scope.
    wm().set_accessibility_observer(nullptr);
}

TEST_F(AccessibleDescriptionTest, AModalLoopMakesItsWindowModal) {
    EXPECT_FALSE(wm().describe(frame()).self.states & accessible_state::Modal);
    bool modal_inside = false;
    // Has to be set up before run_modal, which doesn't return until the loop ends: the callback
    // looks at the state from inside the loop, then ends it.
    at_idle([&] {
        modal_inside = (wm().describe(frame()).self.states & accessible_state::Modal) != 0;
        wm().end_modal(frame(), 1);
    });
    wm().run_modal(frame());
    // Also fails if the callback never ran, as the flag starts out false.
    EXPECT_TRUE(modal_inside);
    EXPECT_FALSE(wm().describe(frame()).self.states & accessible_state::Modal);
}

}  // namespace
}  // namespace vwm::test
