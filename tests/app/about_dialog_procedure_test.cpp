// AboutDlgProc against the recording double, alone and inside a whole run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/aboutdlg.h"
#include "app/appdata.h"
#include "app/main.h"
#include "recording_double.h"
#include "tests/support/message_log.h"

namespace vantrel_test {
namespace {

using vwm::test::check;
using vwm::test::Entry;
using vwm::test::Expected;

// AboutDlgProc is called here against wm, a double that logs window manager calls and gives
// scripted answers. The first test sends it single messages and compares the result, the logged
// calls and AppData.ReturnCode. The second runs VantrelMain with a queued About command and lets
// the double play the dialog inside WinDlgBox. Both share the global wm and AppData, so each case
// resets wm before it scripts anything.
constexpr HWND kDialog = 0x00030009;
// Handled messages return 0, so this value in a result shows that it came from WinDefDlgProc.
constexpr MRESULT kDefaultResult = 0xDEADBEEF;
// What ReturnCode holds before a call that must not touch it.
constexpr USHORT kUntouched = 0x5A5A;

class AboutDialogProcedure : public ::testing::Test {
  protected:
    // This runs once per test and not per table row, so the first test sets ReturnCode again for
    // each row.
    void SetUp() override { InitApplicationData(); }
};

// Whatever WinDismissDlg returns ends up in ReturnCode: 1 on success, 0 on failure. Other commands
// are swallowed with result 0, and other messages reach the default procedure with their
// parameters unchanged.
TEST_F(AboutDialogProcedure, AnswersEachMessageAsDocumented) {
    const Expected dismiss{"WinDismissDlg", {kDialog, 0}};
    struct Case {
        const char* what;
        USHORT msg;
        MPARAM mp1, mp2;
        std::uint32_t dismiss_result;
        // This is the complete log for the row; an empty list means that not even the default
        // procedure was called.
        std::vector<Expected> calls;
        MRESULT result;
        USHORT return_code;
    };
    // Some rows guard against narrowed comparisons. Parameter 0x00010001 has 1 in its low word but
    // is not OK, and message 0x0120 cut to a byte would be 0x20, which with parameter 1 would look
    // like OK.
    const Case cases[] = {
        {"OK", WM_COMMAND, 1, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0), 1, {dismiss}, 0, 1},
        {"OK whose dismissal fails", WM_COMMAND, 1, 0, 0, {dismiss}, 0, 0},
        {"OK with a high word", WM_COMMAND, 0x00010001, 0, 1, {}, 0, kUntouched},
        {"Cancel leaves the box open",
         WM_COMMAND,
         DID_CANCEL,
         MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0),
         1,
         {},
         0,
         kUntouched},
        {"the About command", WM_COMMAND, 195, 0, 1, {}, 0, kUntouched},
        {"command 0", WM_COMMAND, 0, 0, 1, {}, 0, kUntouched},
        {"command 0xFFFF", WM_COMMAND, 0xFFFF, 0, 1, {}, 0, kUntouched},
        {"close", WM_CLOSE, 0, 0, 1, {dismiss}, 0, 1},
        {"dialog initialisation goes to the default procedure",
         WM_INITDLG,
         0x00030010,
         0x12345678,
         1,
         {{"WinDefDlgProc", {kDialog, WM_INITDLG, 0x00030010, 0x12345678}}},
         kDefaultResult,
         kUntouched},
        {"paint goes to the default procedure",
         WM_PAINT,
         0,
         0,
         1,
         {{"WinDefDlgProc", {kDialog, WM_PAINT, 0, 0}}},
         kDefaultResult,
         kUntouched},
        {"a message whose low byte is WM_COMMAND's",
         0x0120,
         1,
         0,
         1,
         {{"WinDefDlgProc", {kDialog, 0x0120, 1, 0}}},
         kDefaultResult,
         kUntouched},
        {"a message whose low byte is WM_CLOSE's",
         0x0129,
         0xFFFFFFFF,
         0x80000000,
         1,
         {{"WinDefDlgProc", {kDialog, 0x0129, 0xFFFFFFFF, 0x80000000}}},
         kDefaultResult,
         kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset must come before the scripting, as it drops the previous row's log and
        // answers.
        wm = {};
        wm.set_default("WinDefDlgProc", kDefaultResult);
        wm.script("WinDismissDlg", {c.dismiss_result});
        // The previous row may have left 0 or 1 here, which would hide a missing or an unwanted
        // write.
        AppData.ReturnCode = kUntouched;

        EXPECT_EQ(AboutDlgProc(kDialog, c.msg, c.mp1, c.mp2), c.result);

        EXPECT_TRUE(check(wm.log, c.calls));
        EXPECT_EQ(AppData.ReturnCode, c.return_code);
    }
}

// A whole run: About..., OK, then the application is ended. What the dialog
// left in ReturnCode stays there until the teardown replaces it.
TEST_F(AboutDialogProcedure, ItsReturnCodeNeverBecomesTheExitStatus) {
    struct Case {
        std::uint32_t dismiss, terminate;
        USHORT status;
    };
    // The two results differ within each row, so the status can match just one source: with 7 from
    // the dismissal and 1 from WinTerminate it must be 1.
    const Case cases[] = {{7, 1, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "WinDismissDlg gives " << c.dismiss << ", WinTerminate " << c.terminate);
        wm = {};
        wm.script("WinQuerySysValue", {1024, 768});
        // The second message ends the loop, so it is fetched but not dispatched, as the expected
        // log below shows.
        wm.queue = {{kClient, WM_COMMAND, 195, MPFROM2SHORT(CMDSRC_MENU, 0)}, {kFrame, WM_QUIT}};
        wm.script("WinDismissDlg", {c.dismiss});
        wm.script("WinTerminate", {c.terminate});
        // The dialog's messages have to arrive while WinDlgBox is still running, so the double
        // sends them from within that call to the procedure it was given.
        wm.during("WinDlgBox", [] {
            wm.send(wm.dialog_procedure, kDialog, WM_INITDLG, 0, 0);
            wm.send(wm.dialog_procedure, kDialog, WM_COMMAND, 1, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
        });
        USHORT return_code_at_teardown = 0;
        // The value is caught at WinDestroyWindow because the teardown overwrites it later; after
        // VantrelMain returns it could no longer be seen.
        wm.on_call = [&](const Entry& call) {
            if (call.name == "WinDestroyWindow") {
                return_code_at_teardown = AppData.ReturnCode;
            }
        };

        EXPECT_EQ(VantrelMain(), c.status);

        EXPECT_EQ(return_code_at_teardown, c.dismiss);
        // The log is cut down to the named calls, which still shows their order. The last
        // parameters 2 and 1 are the menu and push button sources from the messages above.
        EXPECT_TRUE(check(wm.log.only({"WinDispatchMsg", "WinDlgBox", "AboutDlgProc", "WinDefDlgProc",
                                       "WinDismissDlg", "WinGetMsg", "WinTerminate"}),
                          {
                              {"WinGetMsg", {kHab, 0, 0, 0}},
                              {"WinDispatchMsg", {kHab, kClient, WM_COMMAND, 195, 2}},
                              {"WinDlgBox", {1, kClient, "AboutDlgProc", 0, 900, 0}},
                              {"AboutDlgProc", {kDialog, WM_INITDLG, 0, 0}},
                              {"WinDefDlgProc", {kDialog, WM_INITDLG, 0, 0}},
                              {"AboutDlgProc", {kDialog, WM_COMMAND, 1, 1}},
                              {"WinDismissDlg", {kDialog, 0}},
                              {"WinGetMsg", {kHab, 0, 0, 0}},
                              {"WinTerminate", {kHab}},
                          }));
    }
}

}  // namespace
}  // namespace vantrel_test
