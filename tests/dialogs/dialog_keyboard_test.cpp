// The default dialog procedure's keyboard: Tab and Shift+Tab among the tab
// stops (wrapping, skipping disabled ones), Enter for the default push
// button, Escape for DID_CANCEL, mnemonics; and its defaults for WM_CLOSE
// (cancel) and WM_COMMAND (dismiss with the command's id). The dialog here
// leaves everything to the default procedure, so the result of the dialog
// box tells which command ended it.
#include "dialog_fixture.h"
#include "support/case_name.h"
#include "template_bytes.h"

namespace vwm::test {
namespace {

constexpr USHORT kTestId = 300;
// The template lists the buttons as Yes, No, Off, Later, so Tab follows the template's order and
// not these numbers.
constexpr USHORT kYes = 10, kNo = 11, kLater = 12, kOff = 13;

// Builds a dialog whose usable tab stops are Yes, No and Later; Off is disabled and the two texts
// are no tab stops. focus_item counts the frame as item 0, which makes No item 3. The text with
// the mnemonic stands directly before Yes, so that its letter leads there.
std::vector<std::uint8_t> three_buttons(std::uint16_t focus_item) {
    const ULONG button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    return dialog_template_bytes(
        {
            {WC_FRAME,
             "Choose",
             WS_VISIBLE | FS_DLGBORDER | FS_SCREENALIGN,
             40,
             40,
             200,
             60,
             kTestId,
             6,
             {FCF_TITLEBAR | FCF_SYSMENU, 0, 0, 0}},
            {WC_STATIC, "~Cue:", WS_VISIBLE | SS_TEXT | DT_MNEMONIC, 4, 40, 40, 8, 20, 0, {}},
            {WC_BUTTON, "~Yes", button, 4, 6, 40, 13, kYes, 0, {}},
            {WC_BUTTON, "~No", button | BS_DEFAULT, 50, 6, 40, 13, kNo, 0, {}},
            {WC_STATIC, "Plain", WS_VISIBLE | SS_TEXT, 4, 24, 40, 8, 21, 0, {}},
            {WC_BUTTON, "~Off", button | WS_DISABLED, 96, 6, 40, 13, kOff, 0, {}},
            {WC_BUTTON, "~Later", button, 142, 6, 40, 13, kLater, 0, {}},
        },
        focus_item);
}

struct KeyCase {
    const char* name;
    std::vector<std::string> keys;
    USHORT result;
    // 0xFFFF names no item, and the focus then goes to the first tab stop, Yes.
    std::uint16_t focus_item = 0xFFFF;
};

class DialogKeyboardTest : public DialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeyboardTest, KeysEndTheDialogWithTheChosenCommand) {
    HandMadeResources resources(kTestId, three_buttons(GetParam().focus_item));
    start_with_owner(Size{1024, 768}, Rect{204, 192, 614, 384}, resources.table());
    // All keys are sent in one go. The last one has to end the dialog, or open_dialog would not
    // return; the earlier ones only move the focus or do nothing.
    at_idle([&] {
        for (const std::string& k : GetParam().keys)
            key(k);
    });
    EXPECT_EQ(open_dialog(kTestId, default_only_proc), GetParam().result);
}

// Space shows where the focus is by pressing that button. In tab_wraps it goes Yes, No, Later,
// Yes, giving 10. In the case of the text's mnemonic, Tab leads to No first, so that "c" visibly
// moves the focus back to Yes. Enter on Later gives 12 although No is the default button.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeyboardTest,
    ::testing::Values(KeyCase{"first_tab_stop_has_the_focus", {"Space"}, kYes},
                      KeyCase{"tab_moves_on", {"Tab", "Space"}, kNo},
                      KeyCase{"tab_skips_disabled", {"Tab", "Tab", "Space"}, kLater},
                      KeyCase{"tab_wraps", {"Tab", "Tab", "Tab", "Space"}, kYes},
                      KeyCase{"shift_tab_wraps_back", {"Shift+Tab", "Space"}, kLater},
                      KeyCase{"enter_on_a_button_chooses_it", {"Tab", "Tab", "Enter"}, kLater},
                      KeyCase{"escape_cancels", {"Escape"}, DID_CANCEL},
                      KeyCase{"mnemonic_chooses_a_button", {"l"}, kLater},
                      KeyCase{"mnemonic_with_alt", {"Alt+n"}, kNo},
                      KeyCase{"mnemonic_of_a_disabled_button_does_nothing", {"o", "Space"}, kYes},
                      KeyCase{"mnemonic_of_a_text_focuses_the_next_tab_stop", {"Tab", "c", "Space"}, kYes},
                      KeyCase{"letter_that_is_no_mnemonic_does_nothing", {"q", "Tab", "Space"}, kNo},
                      KeyCase{"alt_f4_closes_which_cancels", {"Alt+F4"}, DID_CANCEL},
                      KeyCase{"template_names_the_focus", {"Space"}, kNo, 3}),
    CaseNamed{});

TEST_F(DialogTest, EnterThatNoControlTakesChoosesTheDefaultButton) {
    HandMadeResources resources(kTestId, three_buttons(0xFFFF));
    start_with_owner(Size{1024, 768}, Rect{204, 192, 614, 384}, resources.table());
    at_idle([&] {
        // With the focus on Yes, where it starts, Enter would choose Yes. Taking it away from the
        // buttons leaves the default button, No, as the one to be chosen.
        wm().activation().set_focus(dialog(kTestId));  // the frame itself passes Enter on to the dialog
        key("Enter");
    });
    EXPECT_EQ(open_dialog(kTestId, default_only_proc), kNo);
    const std::vector<Entry> commands = dialog_messages(log(), WM_COMMAND);
    // Guards the indexing below and shows that Enter led to a single command. Fields 2 and 3 are
    // mp1 and mp2: the button's id, and a push button as the source.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].fields.at(2), Value(MPFROM2SHORT(kNo, 0)));
    EXPECT_EQ(commands[0].fields.at(3), Value(MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0)));
}

TEST_F(DialogTest, DefaultProcedureAnswersInitDialogWithZero) {
    start_with_owner();
    // Starts as 1 so that the 0 expected below can only come from the procedure.
    MRESULT answer = 1;
    at_idle([&] {
        // Called directly on an open dialog, since dialog_box returns the dismissal result and not
        // the answer to WM_INITDLG.
        answer = controls::default_dialog_proc(wm(), dialog(), WM_INITDLG, 0, 0);
        key("Enter");
    });
    open_dialog();
    EXPECT_EQ(answer, 0u);
}

}  // namespace
}  // namespace vwm::test
