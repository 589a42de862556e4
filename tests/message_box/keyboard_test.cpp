// Answering a message box from the keyboard: Enter, mnemonics, moving the
// focus between the buttons, Escape and Close.
#include <vector>

#include "message_box_fixture.h"
#include "support/case_name.h"

namespace vwm::test {
namespace {

// Scripts the input first and then calls ask(), which shows the box, works through the waiting
// input and returns the chosen answer. The table pairs a style and a list of keys with the
// expected answer; a smaller one does the same for the host's close button. If the script runs out
// before a button is chosen, ask() returns MBID_ERROR, so no case can hang on an unanswered box.
struct KeyCase {
    const char* what;
    USHORT style;
    // Sent in this order. When a key should do nothing, a later key in the list answers the box.
    std::vector<const char*> keys;
    USHORT expected;
};

class MessageBoxKeyboardTest : public MessageBoxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MessageBoxKeyboardTest, KeysChooseTheirButton) {
    start_with_owner();
    const KeyCase& c = GetParam();
    // The keys are sent before the box exists and wait until ask() has opened it.
    for (const char* k : c.keys)
        key(k);
    EXPECT_EQ(ask(c.style), c.expected);
    // Keys went to the box, never to its owner.
    for (const Entry& e : log().entries())
        EXPECT_NE(e.fields.at(1), Value(WM_CHAR)) << to_string(e);
}

// Has a Cancel button, so Escape gives MBID_CANCEL here, where the plain Yes/No style gives
// MBID_NO.
constexpr USHORT kYesNoCancel = MB_YESNOCANCEL | MB_ICONQUESTION;

// A key that is ignored is proved by the one after it: with "x" and then Enter the answer is still
// Yes, so "x" neither chose a button nor moved the focus. Two Tabs go from Yes to No and back to
// Yes. Escape takes Cancel if there is one, No in a Yes/No box, or the only button. Abort, Retry,
// Ignore offers none of these, so Escape leaves the box open and "i" has to answer it.
INSTANTIATE_TEST_SUITE_P(
    Answers, MessageBoxKeyboardTest,
    ::testing::Values(
        KeyCase{"EnterChoosesDefaultButton1", kExitStyle, {"Enter"}, MBID_YES},
        KeyCase{"EnterChoosesDefaultButton2", kExitStyle | MB_DEFBUTTON2, {"Enter"}, MBID_NO},
        KeyCase{"DefaultButton3BeyondTwoButtonsIsTheFirst", kExitStyle | MB_DEFBUTTON3, {"Enter"}, MBID_YES},
        KeyCase{"SpaceOnTheFocusedButton", kExitStyle, {"Space"}, MBID_YES},
        KeyCase{"MnemonicY", kExitStyle | MB_DEFBUTTON2, {"y"}, MBID_YES},
        KeyCase{"MnemonicN", kExitStyle, {"n"}, MBID_NO},
        KeyCase{"AltY", kExitStyle | MB_DEFBUTTON2, {"Alt+y"}, MBID_YES},
        KeyCase{"UpperCaseN", kExitStyle, {"Shift+n"}, MBID_NO},
        KeyCase{"AltShiftN", kExitStyle, {"Alt+Shift+n"}, MBID_NO},
        KeyCase{"CtrlNIsNoMnemonic", kExitStyle, {"Ctrl+n", "Enter"}, MBID_YES},
        KeyCase{"OtherLettersDoNothing", kExitStyle, {"x", "Enter"}, MBID_YES},
        KeyCase{"TabThenEnter", kExitStyle, {"Tab", "Enter"}, MBID_NO},
        KeyCase{"TabThenSpace", kExitStyle, {"Tab", "Space"}, MBID_NO},
        KeyCase{"TabTwiceWrapsAround", kExitStyle, {"Tab", "Tab", "Enter"}, MBID_YES},
        KeyCase{"ShiftTabWrapsBackwards", kExitStyle, {"Shift+Tab", "Enter"}, MBID_NO},
        KeyCase{"RightThenEnter", kExitStyle, {"Right", "Enter"}, MBID_NO},
        KeyCase{"DownThenEnter", kExitStyle, {"Down", "Enter"}, MBID_NO},
        KeyCase{"LeftFromNoToYes", kExitStyle | MB_DEFBUTTON2, {"Left", "Enter"}, MBID_YES},
        KeyCase{"UpFromNoToYes", kExitStyle | MB_DEFBUTTON2, {"Up", "Enter"}, MBID_YES},
        // Without Cancel, Escape and Close choose the answer that does nothing.
        KeyCase{"EscapeAnswersNoWithoutCancel", kExitStyle, {"Escape"}, MBID_NO},
        KeyCase{"EscapeAnswersNoWhateverHasTheFocus", kExitStyle, {"Tab", "Tab", "Escape"}, MBID_NO},
        KeyCase{"CloseAnswersNoWithoutCancel", kExitStyle, {"Alt+F4"}, MBID_NO},
        KeyCase{"EscapeChoosesCancel", kYesNoCancel, {"Escape"}, MBID_CANCEL},
        KeyCase{"CloseChoosesCancel", MB_OKCANCEL, {"Alt+F4"}, MBID_CANCEL},
        KeyCase{"ThirdButtonByArrows", kYesNoCancel, {"Right", "Right", "Enter"}, MBID_CANCEL},
        KeyCase{"MnemonicC", kYesNoCancel, {"c"}, MBID_CANCEL},
        KeyCase{"OkByEnter", MB_OK, {"Enter"}, MBID_OK},
        KeyCase{"EscapeAnswersTheOnlyButton", MB_OK | MB_ICONEXCLAMATION, {"Escape"}, MBID_OK},
        KeyCase{"EscapeAnswersEnterAlone", MB_ENTER, {"Escape"}, MBID_ENTER},
        KeyCase{"AbortRetryIgnoreIgnoresEscape", MB_ABORTRETRYIGNORE, {"Escape", "i"}, MBID_IGNORE},
        KeyCase{"OkCancelDefault2", MB_OKCANCEL | MB_DEFBUTTON2, {"Enter"}, MBID_CANCEL},
        KeyCase{"RetryByMnemonic", MB_RETRYCANCEL, {"r"}, MBID_RETRY},
        KeyCase{"AbortRetryIgnoreDefault3", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {"Enter"}, MBID_IGNORE},
        KeyCase{"AbortByMnemonic", MB_ABORTRETRYIGNORE | MB_ICONHAND, {"a"}, MBID_ABORT},
        KeyCase{"CancelAlone", MB_CANCEL, {"Enter"}, MBID_CANCEL},
        KeyCase{"EnterAlone", MB_ENTER | MB_ICONASTERISK, {"Enter"}, MBID_ENTER},
        KeyCase{"EnterCancelByEscape", MB_ENTERCANCEL, {"Escape"}, MBID_CANCEL}),
    [](const auto& info) { return case_name(info.param.what); });

TEST_F(MessageBoxTest, TheDefaultEmphasisAndTheFocusMoveTogether) {
    start_with_owner();
    std::vector<std::pair<bool, bool>> seen;  // (Yes is default, No has the focus)
    // Run twice by at_idle with the box open, once before the Tab and once after it, each run
    // adding one pair to seen.
    const auto look = [&] {
        const Window* yes = wm().find(box_button(MBID_YES));
        // Ends this look without adding a pair if the button cannot be found, and the comparison
        // of seen then fails too.
        ASSERT_NE(yes, nullptr);
        seen.emplace_back((yes->style & BS_DEFAULT) != 0, wm().activation().focus() == box_button(MBID_NO));
    };
    at_idle(look);
    key("Tab");
    at_idle(look);
    EXPECT_EQ(ask(), MBID_ERROR);  // never answered: the script ran out
    // Before the Tab, Yes is the default and No lacks the focus; after it both have changed. A
    // default that stayed on Yes would give {true, true}.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

struct HostCloseCase {
    const char* what;
    USHORT style;
    USHORT expected;
};

// A fixture of its own, because a parameterized suite cannot share its name with the plain
// MessageBoxTest cases.
class MessageBoxHostCloseTest : public MessageBoxTest, public ::testing::WithParamInterface<HostCloseCase> {};

// The host's close button, with the box active, is the box's Close.
TEST_P(MessageBoxHostCloseTest, ChoosesTheAnswerThatDoesNothing) {
    start_with_owner();
    InputEvent close;
    close.kind = InputKind::HostClose;
    // Sent ahead of ask(), like the keys above, so it is handled when the box is already the
    // active window.
    input(close);
    EXPECT_EQ(ask(GetParam().style), GetParam().expected);
    EXPECT_EQ(box(), 0u) << "the box is gone";
    EXPECT_NE(wm().find(frame()), nullptr) << "the close was the box's, not its owner's";
}

// The answers match those for Escape: No without a Cancel button, Cancel where there is one, and
// OK when it is the only button.
INSTANTIATE_TEST_SUITE_P(Styles, MessageBoxHostCloseTest,
                         ::testing::Values(HostCloseCase{"YesNo", kExitStyle, MBID_NO},
                                           HostCloseCase{"YesNoCancel", kYesNoCancel, MBID_CANCEL},
                                           HostCloseCase{"Ok", MB_OK, MBID_OK}),
                         [](const auto& info) { return case_name(info.param.what); });

}  // namespace
}  // namespace vwm::test
