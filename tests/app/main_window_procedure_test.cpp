// MainWndProc against the recording double: what each message leads to at
// the window-manager interface, and what the procedure answers.
#include <gtest/gtest.h>

#include <vector>

#include "app/aboutdlg.h"
#include "app/appdata.h"
#include "app/mainwnd.h"
#include "recording_double.h"
#include "tests/support/message_log.h"

namespace vantrel_test {
namespace {

using vwm::test::check;
using vwm::test::Expected;

// The window the call is made for; deliberately not AppData.hwndClient, so
// the tests see which of the two each call uses.
constexpr HWND kCallWindow = 0x00020007;
// A value no handler returns, with bits set in both halves, so a result cut to 16 bits or replaced
// by 0 is noticed.
constexpr MRESULT kDefaultResult = 0xDEADBEEF;
// Four different numbers and a negative left edge, so swapped coordinates, or a fill that starts
// at the window's origin, cannot match.
const RECTL kUpdate{-4, 7, 300, 201};

// The owner is kClient, the window stored in the record, and not the window the message came for.
const Expected kAskExit{"WinMessageBox",
                        {1, kClient, "Are you sure you want to exit?", "Exit Dialog", 0, 0x4014}};
// The quit is posted to the stored frame window, so it reaches the main loop through the queue
// instead of ending anything at once.
const Expected kPostQuit{"WinPostMsg", {kFrame, WM_QUIT, 0, 0}};
// Unlike the exit question, the About dialog is owned by the window the command arrived at.
const Expected kOpenAbout{"WinDlgBox", {1, kCallWindow, "AboutDlgProc", 0, 900, 0}};

// No main procedure runs here, so SetUp prepares the record itself. reset() renews only the
// double: table rows that call it share one record, and a row must not rely on the record being in
// its initial state.
class MainWindowProcedure : public ::testing::Test {
  protected:
    void SetUp() override {
        InitApplicationData();
        // As the main procedure leaves them before its loop.
        AppData.hwndClient = kClient;
        AppData.hwndFrame = kFrame;
        reset();
    }

    static void reset() {
        wm = {};
        // A default answers the calls that have no scripted result. Where a test also scripts
        // WinDefWindowProc, the scripted value is the one returned.
        wm.set_default("WinDefWindowProc", kDefaultResult);
        wm.default_update_rect = kUpdate;
    }
};

// Each row compares the whole log, so an empty list means that the procedure made no call at all,
// not even to the default procedure.
TEST_F(MainWindowProcedure, AnswersEachMessageAsDocumented) {
    struct Case {
        const char* what;
        USHORT msg;
        MPARAM mp1, mp2;
        USHORT answer;  // to the exit question, if it is asked
        std::vector<Expected> calls;
        MRESULT result;
    };
    // Commands are compared as the full 32-bit mp1. 0x000100C3 has 195 in its low word and
    // 0x00010073 has 115, yet neither is taken for About or Exit.
    const Case cases[] = {
        {"About", WM_COMMAND, 195, MPFROM2SHORT(CMDSRC_MENU, 0), 0, {kOpenAbout}, 0},
        {"About with a high word", WM_COMMAND, 0x000100C3, 0, 0, {}, 0},
        {"About with high word 0xFFFF", WM_COMMAND, 0xFFFF00C3, 0, 0, {}, 0},
        {"Exit answered Yes",
         WM_COMMAND,
         115,
         MPFROM2SHORT(CMDSRC_MENU, 0),
         MBID_YES,
         {kAskExit, kPostQuit},
         0},
        {"Exit answered No", WM_COMMAND, 115, 0, MBID_NO, {kAskExit}, 0},
        {"Exit with a high word", WM_COMMAND, 0x00010073, 0, MBID_YES, {}, 0},
        {"close answered Yes", WM_CLOSE, 0, 0, MBID_YES, {kAskExit, kPostQuit}, 0},
        {"close answered No", WM_CLOSE, 0, 0, MBID_NO, {kAskExit}, 0},
        {"close with a failed message box", WM_CLOSE, 0, 0, MBID_ERROR, {kAskExit}, 0},
        {"paint fills exactly the update rectangle",
         WM_PAINT,
         0,
         0,
         0,
         {{"WinBeginPaint", {kCallWindow, 0, "{0, 0, 0, 0}"}},
          {"WinFillRect", {kHps, rect_text(kUpdate), 0}},
          {"WinEndPaint", {kHps}}},
         0},
        {"creation goes to the default procedure",
         WM_CREATE,
         0x11111111,
         0x22222222,
         0,
         {{"WinDefWindowProc", {kCallWindow, WM_CREATE, 0x11111111, 0x22222222}}},
         kDefaultResult},
        {"the system Close command goes to the default procedure",
         WM_SYSCOMMAND,
         SC_CLOSE,
         MPFROM2SHORT(CMDSRC_MENU, 0),
         MBID_YES,
         {{"WinDefWindowProc", {kCallWindow, WM_SYSCOMMAND, SC_CLOSE, 2}}},
         kDefaultResult},
        {"WM_QUIT is no message of the procedure",
         WM_QUIT,
         0,
         0,
         0,
         {{"WinDefWindowProc", {kCallWindow, WM_QUIT, 0, 0}}},
         kDefaultResult},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // Scripted for rows that never ask, too. A question asked by mistake in the row with the
        // system Close command would get a Yes and show up as extra calls.
        wm.script("WinMessageBox", {c.answer});

        EXPECT_EQ(MainWndProc(kCallWindow, c.msg, c.mp1, c.mp2), c.result);

        EXPECT_TRUE(check(wm.log, c.calls));
    }
}

// A procedure that looked only at the low byte would take 0x0120, 0x0123 and 0x0129 for its own.
// Parameters and result use their upper bits, so a loss of width on the way in or out is seen as
// well.
TEST_F(MainWindowProcedure, MessagesItDoesNotHandlePassThroughUnchanged) {
    // Among them numbers whose low byte is that of a handled message.
    const USHORT messages[] = {WM_SIZE, WM_CHAR, WM_MOUSEMOVE, 0x0120, 0x0123, 0x0129, 0xFFFF};
    for (const USHORT msg : messages) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << msg);
        reset();
        wm.script("WinDefWindowProc", {0x80000001});

        EXPECT_EQ(MainWndProc(kCallWindow, msg, 0xFFFFFFFF, 0x00018002), 0x80000001u);

        EXPECT_TRUE(check(wm.log, {{"WinDefWindowProc", {kCallWindow, msg, 0xFFFFFFFF, 0x00018002}}}));
    }
}

// An unknown command is answered with 0 and, unlike an unknown message, is not given to the
// default procedure. 0x00C30000 carries 195 in the high word, where it must not count.
TEST_F(MainWindowProcedure, OtherCommandsDoNothing) {
    // The disabled menu items, the submenus, and ids of nobody.
    const MPARAM ids[] = {110, 111, 112, 113, 114, 190, 191, 192, 193, 194, 0, 1, 900, 0xFFFF, 0x00C30000};
    for (const MPARAM id : ids) {
        SCOPED_TRACE(testing::Message() << "command " << id);
        reset();

        EXPECT_EQ(MainWndProc(kCallWindow, WM_COMMAND, id, MPFROM2SHORT(CMDSRC_MENU, 0)), 0u);

        EXPECT_TRUE(check(wm.log, {}));
    }
}

TEST_F(MainWindowProcedure, EveryAboutCommandOpensTheDialogAfresh) {
    wm.script("WinDlgBox", {0, 0xFFFF});

    EXPECT_EQ(MainWndProc(kCallWindow, WM_COMMAND, 195, 0), 0u);
    EXPECT_EQ(AppData.CallResult, 0);
    // Clearing the pointer between the two commands proves that the handler stores it again each
    // time and does not depend on what the record held.
    AppData.pfnAboutDlgProc = nullptr;
    // A dialog that could not be shown is no failure of the command.
    EXPECT_EQ(MainWndProc(kCallWindow, WM_COMMAND, 195, 0), 0u);
    EXPECT_EQ(AppData.CallResult, 0xFFFF);

    EXPECT_TRUE(check(wm.log, {kOpenAbout, kOpenAbout}));
    EXPECT_EQ(AppData.pfnAboutDlgProc, AboutDlgProc);
}

// The style is cleared between a close and an Exit command, and both questions must still show
// 0x4014. No answer is scripted, and no quit may be posted.
TEST_F(MainWindowProcedure, EveryConfirmationSetsItsStyleAfresh) {
    MainWndProc(kCallWindow, WM_CLOSE, 0, 0);
    AppData.flMsgBoxStyle = 0;
    MainWndProc(kCallWindow, WM_COMMAND, 115, 0);

    EXPECT_TRUE(check(wm.log, {kAskExit, kAskExit}));
}

// The null handle is not checked: it goes on to WinFillRect and WinEndPaint, so the begin and end
// calls stay paired.
TEST_F(MainWindowProcedure, PaintWithoutPresentationSpaceStillFillsAndEnds) {
    wm.script("WinBeginPaint", {0});

    EXPECT_EQ(MainWndProc(kCallWindow, WM_PAINT, 0, 0), 0u);

    EXPECT_TRUE(check(wm.log, {{"WinBeginPaint", {kCallWindow, 0, "{0, 0, 0, 0}"}},
                               {"WinFillRect", {0, rect_text(kUpdate), 0}},
                               {"WinEndPaint", {0}}}));
}

// The second WM_PAINT arrives while the first is filling. Handle and rectangle must belong to the
// single call; kept in shared storage, the inner paint would overwrite them and the outer
// WinEndPaint would receive 0x222 instead of 0x111.
TEST_F(MainWindowProcedure, NestedPaintKeepsItsOwnPresentationSpace) {
    const RECTL inner{5, 6, 7, 8};
    wm.script("WinBeginPaint", {0x111, 0x222});
    wm.update_rects = {kUpdate, inner};
    // The expected log holds one nested paint only, so this hook must not fire again for the inner
    // WinFillRect.
    wm.during("WinFillRect", [] { wm.send(MainWndProc, kClient, WM_PAINT, 0, 0); });

    MainWndProc(kCallWindow, WM_PAINT, 0, 0);

    EXPECT_TRUE(check(wm.log, {
                                  {"WinBeginPaint", {kCallWindow, 0, "{0, 0, 0, 0}"}},
                                  {"WinFillRect", {0x111, rect_text(kUpdate), 0}},
                                  {"MainWndProc", {kClient, WM_PAINT, 0, 0}},
                                  {"WinBeginPaint", {kClient, 0, "{0, 0, 0, 0}"}},
                                  {"WinFillRect", {0x222, rect_text(inner), 0}},
                                  {"WinEndPaint", {0x222}},
                                  {"WinEndPaint", {0x111}},
                              }));
}

// A message box runs its own message loop, so the client can be asked to paint while the question
// is open. The paint must not disturb the answer that comes back afterwards.
TEST_F(MainWindowProcedure, PaintInsideTheExitQuestion) {
    for (const USHORT answer : {MBID_YES, MBID_NO}) {
        SCOPED_TRACE(testing::Message() << "answer " << answer);
        reset();
        wm.script("WinMessageBox", {answer});
        wm.during("WinMessageBox", [] { wm.send(MainWndProc, kClient, WM_PAINT, 0, 0); });

        EXPECT_EQ(MainWndProc(kCallWindow, WM_CLOSE, 0, 0), 0u);

        std::vector<Expected> calls{kAskExit,
                                    {"MainWndProc", {kClient, WM_PAINT, 0, 0}},
                                    {"WinBeginPaint", {kClient, 0, "{0, 0, 0, 0}"}},
                                    {"WinFillRect", {kHps, rect_text(kUpdate), 0}},
                                    {"WinEndPaint", {kHps}}};
        // The quit is expected after the whole nested paint, since the answer is known only when
        // WinMessageBox returns.
        if (answer == MBID_YES) {
            calls.push_back(kPostQuit);
        }
        EXPECT_TRUE(check(wm.log, calls));
    }
}

// Both calls go through the same record, so each has to act on the answer its own WinMessageBox
// gave it. The final state would not show a mix-up, but the position of the posts in the log does.
TEST_F(MainWindowProcedure, CloseInsideTheExitQuestionActsOnItsOwnAnswer) {
    // The log marks where the nested call returns, so it shows which of the
    // two confirmations posted.
    const Expected nested_close{"MainWndProc", {kClient, WM_CLOSE, 0, 0}};
    // Not a window-manager call but a marker the hook writes itself, which is why it has no
    // fields.
    const Expected nested_returned{"nested call returned", {}};
    struct Case {
        USHORT outer, inner;
        std::vector<Expected> calls;
    };
    // In the first row the inner No posts nothing, the marker follows, and the outer Yes posts
    // after it. In the second the inner Yes posts before the marker and the outer No adds nothing.
    // With two Yes answers two quits are posted; the procedure does not merge them.
    const Case cases[] = {
        {MBID_YES, MBID_NO, {kAskExit, nested_close, kAskExit, nested_returned, kPostQuit}},
        {MBID_NO, MBID_YES, {kAskExit, nested_close, kAskExit, kPostQuit, nested_returned}},
        {MBID_YES, MBID_YES, {kAskExit, nested_close, kAskExit, kPostQuit, nested_returned, kPostQuit}},
        {MBID_NO, MBID_ERROR, {kAskExit, nested_close, kAskExit, nested_returned}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "outer answer " << c.outer << ", inner answer " << c.inner);
        reset();
        // Results go out in call order: the outer question is asked first.
        wm.script("WinMessageBox", {c.outer, c.inner});
        wm.during("WinMessageBox", [] {
            // The nested close is answered with 0 too, whatever its question returned.
            EXPECT_EQ(wm.send(MainWndProc, kClient, WM_CLOSE, 0, 0), 0u);
            wm.log.add("nested call returned", {});
        });

        EXPECT_EQ(MainWndProc(kCallWindow, WM_CLOSE, 0, 0), 0u);

        EXPECT_TRUE(check(wm.log, c.calls));
    }
}

}  // namespace
}  // namespace vantrel_test
