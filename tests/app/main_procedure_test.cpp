// The main procedure against the recording double: the calls it makes, their
// order and arguments, and what it does with the results.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "app/appdata.h"
#include "app/main.h"
#include "recording_double.h"
#include "tests/support/message_log.h"

namespace vantrel_test {
namespace {

using vwm::test::any;
using vwm::test::check;
using vwm::test::Entry;
using vwm::test::Expected;

// The two trailing spaces belong to the title WinCreateStdWindow has to receive; trimming them
// here breaks the expectations that use it.
const char kTitle[] = "VANTREL Version 1.0  ";

// SetUp runs once per test, so a test that loops over a table has to call reset() for each row, or
// scripts, queue and log would carry over from the row before.
class MainProcedure : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }

    // A fresh double on a 1024 x 768 screen.
    static void reset() {
        // The order matters: assigning an empty double afterwards would discard the script. The
        // scripted results go out in call order, and the main procedure asks for value 20 (width)
        // before value 21 (height).
        wm = {};
        wm.script("WinQuerySysValue", {1024, 768});
    }
};

// The complete log is compared, so an additional call fails the test just as a missing one does.
// Calls to the window procedure appear inside the call that caused them, which fixes the nesting
// as well as the order.
TEST_F(MainProcedure, NormalRunMakesEveryCallInOrder) {
    // The window manager calls the client during creation, placing and
    // destruction; the user then picks Exit and answers Yes.
    wm.during("WinCreateStdWindow", [] { wm.send(wm.class_procedure, kClient, WM_CREATE, 0, 0); });
    // The lambda reads wm.class_procedure when it runs, not here, so it finds the procedure that
    // was registered in the meantime.
    wm.during("WinSetWindowPos", [] { wm.send(wm.class_procedure, kClient, WM_SIZE, 0, 0x018002CE); });
    // WM_DESTROY arrives while WinDestroyWindow is still in progress, so its two log entries stand
    // before WinDestroyMsgQueue.
    wm.during("WinDestroyWindow", [] { wm.send(wm.class_procedure, kClient, WM_DESTROY, 0, 0); });
    // No WM_QUIT is queued. It has to come from the procedure's own WinPostMsg after the Yes, and
    // the third WinGetMsg fetches it; without that post the loop would not see its end.
    wm.queue = {{kClient, WM_PAINT}, {kClient, WM_COMMAND, 115, MPFROM2SHORT(CMDSRC_MENU, 0)}};
    wm.script("WinMessageBox", {MBID_YES});

    const USHORT status = VantrelMain();

    EXPECT_TRUE(check(wm.log, {
                                  {"WinInitialize", {0}},
                                  {"WinCreateMsgQueue", {kHab, 0}},
                                  {"WinRegisterClass", {kHab, "MainWndClass", "MainWndProc", 0x20000004, 0}},
                                  {"WinCreateStdWindow", {1, 0, 0x4C3F, "MainWndClass", kTitle, 0, 0, 100}},
                                  {"MainWndProc", {kClient, WM_CREATE, 0, 0}},
                                  {"WinDefWindowProc", {kClient, WM_CREATE, 0, 0}},
                                  {"WinQuerySysValue", {1, 20}},
                                  {"WinQuerySysValue", {1, 21}},
                                  {"WinSetWindowPos", {kFrame, 3, 205, 192, 614, 384, 0x8F}},
                                  {"MainWndProc", {kClient, WM_SIZE, 0, 0x018002CE}},
                                  {"WinDefWindowProc", {kClient, WM_SIZE, 0, 0x018002CE}},
                                  {"WinGetMsg", {kHab, 0, 0, 0}},
                                  {"WinDispatchMsg", {kHab, kClient, WM_PAINT, 0, 0}},
                                  {"MainWndProc", {kClient, WM_PAINT, 0, 0}},
                                  {"WinBeginPaint", {kClient, 0, "{0, 0, 0, 0}"}},
                                  {"WinFillRect", {kHps, "{0, 0, 100, 50}", 0}},
                                  {"WinEndPaint", {kHps}},
                                  {"WinGetMsg", {kHab, 0, 0, 0}},
                                  {"WinDispatchMsg", {kHab, kClient, WM_COMMAND, 115, 2}},
                                  {"MainWndProc", {kClient, WM_COMMAND, 115, 2}},
                                  {"WinMessageBox",
                                   {1, kClient, "Are you sure you want to exit?", "Exit Dialog", 0, 0x4014}},
                                  {"WinPostMsg", {kFrame, WM_QUIT, 0, 0}},
                                  {"WinGetMsg", {kHab, 0, 0, 0}},
                                  {"WinDestroyWindow", {kFrame}},
                                  {"MainWndProc", {kClient, WM_DESTROY, 0, 0}},
                                  {"WinDefWindowProc", {kClient, WM_DESTROY, 0, 0}},
                                  {"WinDestroyMsgQueue", {kHmq}},
                                  {"WinTerminate", {kHab}},
                              }));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(AppData.hwndFrame, kFrame);
    EXPECT_EQ(AppData.hwndClient, kClient);
    EXPECT_EQ(AppData.QuitFlag, 'Y');
}

// A hook samples the three flag words at the start of the calls that use them. A zero means the
// word has not been stored yet, so storing one too early fails as clearly as storing it too late.
TEST_F(MainProcedure, FlagWordsAreStoredJustBeforeTheCallThatTakesThem) {
    // (call, flClassStyle, flFrameFlags, fsSwp) as each call begins.
    using Seen = std::tuple<std::string, ULONG, ULONG, USHORT>;
    std::vector<Seen> seen;
    wm.on_call = [&](const Entry& call) {
        if (call.name == "WinRegisterClass" || call.name == "WinCreateStdWindow" ||
            call.name == "WinSetWindowPos") {
            seen.emplace_back(call.name, AppData.flClassStyle, AppData.flFrameFlags, AppData.fsSwp);
        }
    };
    wm.queue = {{kFrame, WM_QUIT}};

    VantrelMain();

    // Read it by column: flFrameFlags is still 0 at registration and 0x4C3F at creation, fsSwp
    // stays 0 until WinSetWindowPos, and flClassStyle keeps its value after the first row.
    EXPECT_EQ(seen, (std::vector<Seen>{{"WinRegisterClass", 0x20000004, 0, 0},
                                       {"WinCreateStdWindow", 0x20000004, 0x4C3F, 0},
                                       {"WinSetWindowPos", 0x20000004, 0x4C3F, 0x8F}}));
}

// Only a stored result of exactly 1 gives the frame its flags; otherwise they keep their initial
// 0. There is no early exit on a failed registration.
TEST_F(MainProcedure, FrameFlagsOnlyWhenTheClassWasRegistered) {
    struct Case {
        std::uint32_t registration;
        ULONG frame_flags;
    };
    // The rows 2 and 0xFFFFFFFF show that a nonzero result is not enough. In the last row
    // 0x00010001 loses its high half, 0x0001 remains, and the flags are set as for a plain 1.
    const Case cases[] = {
        {1, 0x4C3F},
        {0, 0},
        {2, 0},
        {0xFFFFFFFF, 0},
        // The registration result is kept in the 16-bit CallResult, and that
        // is what is compared with 1.
        {0x00010001, 0x4C3F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "WinRegisterClass returns " << c.registration);
        reset();
        // This must follow reset(), which would drop the script again.
        wm.script("WinRegisterClass", {c.registration});
        wm.queue = {{kFrame, WM_QUIT}};

        EXPECT_EQ(VantrelMain(), 1);

        // Whatever the registration gave, the frame is created and the run
        // goes on as usual.
        EXPECT_TRUE(
            check(wm.log.only({"WinCreateStdWindow", "WinSetWindowPos", "WinGetMsg", "WinTerminate"}),
                  {
                      {"WinCreateStdWindow", {1, 0, c.frame_flags, "MainWndClass", kTitle, 0, 0, 100}},
                      {"WinSetWindowPos", {kFrame, 3, 205, 192, 614, 384, 0x8F}},
                      {"WinGetMsg", {kHab, 0, 0, 0}},
                      {"WinTerminate", {kHab}},
                  }));
    }
}

// A null frame handle is still passed to WinSetWindowPos and WinDestroyWindow; only the loop
// depends on it. The queue is left empty because no WinGetMsg may occur.
TEST_F(MainProcedure, NullFrameSkipsTheLoopButRunsTheWholeTeardown) {
    wm.script("WinCreateStdWindow", {0});

    EXPECT_EQ(VantrelMain(), 1);

    EXPECT_TRUE(check(wm.log, {
                                  {"WinInitialize", {0}},
                                  {"WinCreateMsgQueue", {kHab, 0}},
                                  {"WinRegisterClass", {kHab, "MainWndClass", "MainWndProc", 0x20000004, 0}},
                                  {"WinCreateStdWindow", {1, 0, 0x4C3F, "MainWndClass", kTitle, 0, 0, 100}},
                                  {"WinQuerySysValue", {1, 20}},
                                  {"WinQuerySysValue", {1, 21}},
                                  {"WinSetWindowPos", {0, 3, 205, 192, 614, 384, 0x8F}},
                                  {"WinDestroyWindow", {0}},
                                  {"WinDestroyMsgQueue", {kHmq}},
                                  {"WinTerminate", {kHab}},
                              }));
}

// Neither null handle ends the run: the loop depends on the frame, which is created normally here.
// Zero therefore has to turn up wherever the anchor block or the queue handle is an argument.
TEST_F(MainProcedure, NullAnchorBlockAndQueueArePassedOnUnchanged) {
    wm.script("WinInitialize", {0});
    wm.script("WinCreateMsgQueue", {0});
    // The WM_PAINT in front of the quit is there to get one WinDispatchMsg into the log, since a
    // fetched WM_QUIT is not dispatched.
    wm.queue = {{kFrame, WM_PAINT}, {kFrame, WM_QUIT}};

    EXPECT_EQ(VantrelMain(), 1);

    EXPECT_TRUE(check(wm.log.only({"WinCreateMsgQueue", "WinRegisterClass", "WinGetMsg", "WinDispatchMsg",
                                   "WinDestroyMsgQueue", "WinTerminate"}),
                      {
                          {"WinCreateMsgQueue", {0, 0}},
                          {"WinRegisterClass", {0, "MainWndClass", "MainWndProc", 0x20000004, 0}},
                          {"WinGetMsg", {0, 0, 0, 0}},
                          {"WinDispatchMsg", {0, kFrame, WM_PAINT, 0, 0}},
                          {"WinGetMsg", {0, 0, 0, 0}},
                          {"WinDestroyMsgQueue", {0}},
                          {"WinTerminate", {0}},
                      }));
}

// The loop has to decide on the complete message number, not on what WinGetMsg returns. The rows
// separate the two by pairing WM_QUIT with TRUE and another message with FALSE.
TEST_F(MainProcedure, LoopEndsOnTheFirstFetchedQuitAlone) {
    struct Case {
        const char* what;
        std::vector<QueuedMessage> messages;
        // Only WinGetMsg and WinDispatchMsg are compared with this list; the window procedure's
        // own calls are filtered out.
        std::vector<Expected> calls;
        // Messages that must remain in the queue after the run. In the second row the WM_PAINT
        // behind the quit stays there, which gives 1.
        std::size_t left_queued;
    };
    // The call has the same arguments on each pass, so one entry serves all rows. The zeros after
    // the anchor block mean no window filter and no message range.
    const Expected get{"WinGetMsg", {kHab, 0, 0, 0}};
    // The fifth value of a queued message is what WinGetMsg returns for it, as the rows with 1
    // (TRUE) and 0 (FALSE) use it.
    const Case cases[] = {
        {"WM_QUIT first: not dispatched", {{kFrame, WM_QUIT}}, {get}, 0},
        {"WM_QUIT fetched with TRUE, to any window, with parameters: nothing fetched after it",
         {{kClient, WM_QUIT, 5, 6, 1}, {kFrame, WM_PAINT}},
         {get},
         1},
        {"FALSE with another message goes on",
         {{kFrame, WM_PAINT, 0, 0, 0}, {kFrame, WM_QUIT}},
         {get, {"WinDispatchMsg", {kHab, kFrame, WM_PAINT, 0, 0}}, get},
         0},
        {"a message whose low byte is WM_QUIT's is dispatched",
         {{kFrame, 0x012A, 7, 8}, {kFrame, WM_QUIT}},
         {get, {"WinDispatchMsg", {kHab, kFrame, 0x012A, 7, 8}}, get},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        wm.queue.assign(c.messages.begin(), c.messages.end());

        EXPECT_EQ(VantrelMain(), 1);

        EXPECT_TRUE(check(wm.log.only({"WinGetMsg", "WinDispatchMsg"}), c.calls));
        EXPECT_EQ(wm.queue.size(), c.left_queued);
        // However the loop was left, the teardown follows in the same order: window, then queue,
        // then anchor block.
        EXPECT_TRUE(check(
            wm.log.only({"WinDestroyWindow", "WinDestroyMsgQueue", "WinTerminate"}),
            {{"WinDestroyWindow", {kFrame}}, {"WinDestroyMsgQueue", {kHmq}}, {"WinTerminate", {kHab}}}));
    }
}

// CallResult is a USHORT, so 0xABCD1234 is stored as 0x1234. The value is sampled at the next
// WinGetMsg, the first call the loop makes after the dispatch.
TEST_F(MainProcedure, KeepsTheLow16BitsOfTheDispatchResult) {
    wm.queue = {{kFrame, WM_PAINT}, {kFrame, WM_QUIT}};
    wm.script("WinDispatchMsg", {0xABCD1234});
    std::vector<USHORT> call_result_at_get;
    wm.on_call = [&](const Entry& call) {
        if (call.name == "WinGetMsg") {
            call_result_at_get.push_back(AppData.CallResult);
        }
    };

    VantrelMain();

    // An ASSERT rather than an EXPECT, because the next line reads element 1 and must not run on a
    // shorter vector. Element 0 was taken before the dispatch and says nothing about it.
    ASSERT_EQ(call_result_at_get.size(), 2u);
    EXPECT_EQ(call_result_at_get[1], 0x1234);
}

// The results of the two earlier teardown calls neither stop the teardown nor reach the caller.
TEST_F(MainProcedure, ExitStatusIsTheResultOfWinTerminate) {
    struct Case {
        std::uint32_t destroy_window, destroy_queue, terminate;
        USHORT status;
    };
    // The second row fails the first two calls and still ends with 1; the last gives them nonzero
    // results and still ends with 0.
    const Case cases[] = {{1, 1, 1, 1}, {0, 0, 1, 1}, {1, 1, 0, 0}, {7, 9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "teardown results " << c.destroy_window << ", " << c.destroy_queue
                                        << ", " << c.terminate);
        reset();
        wm.queue = {{kFrame, WM_QUIT}};
        wm.script("WinDestroyWindow", {c.destroy_window});
        wm.script("WinDestroyMsgQueue", {c.destroy_queue});
        wm.script("WinTerminate", {c.terminate});
        // Each teardown result replaces the one before in ReturnCode.
        std::vector<USHORT> return_code_seen;
        // The hook runs as a call begins, so at WinDestroyMsgQueue ReturnCode holds the result of
        // WinDestroyWindow, and at WinTerminate that of WinDestroyMsgQueue.
        wm.on_call = [&](const Entry& call) {
            if (call.name == "WinDestroyMsgQueue" || call.name == "WinTerminate") {
                return_code_seen.push_back(AppData.ReturnCode);
            }
        };

        EXPECT_EQ(VantrelMain(), c.status);

        EXPECT_EQ(return_code_seen, (std::vector<USHORT>{static_cast<USHORT>(c.destroy_window),
                                                         static_cast<USHORT>(c.destroy_queue)}));
    }
}

// The size is the screen size times 60 or 50, divided by 100, and the position is half of what the
// size leaves. For 1024 x 768: 61440 / 100 = 614 and 38400 / 100 = 384, then (1024 - 614) / 2 =
// 205 and (768 - 384) / 2 = 192. Taking 20 percent of 1024 for x would give 204 instead.
TEST_F(MainProcedure, SizesTheFrameTo60By50PercentAndCentresIt) {
    struct Case {
        LONG cx_screen, cy_screen;
        SHORT x, y, cx, cy;
    };
    // In the 100000 row the width 60000 becomes -5536 as a SHORT, and x is (100000 + 5536) / 2 =
    // 52768, stored as -12768. In the last row 2147483647 * 60 / 100 is 1288490188, whose low 16
    // bits read as -13108; x is then 1073748377, which leaves 6553. Centring with the untruncated
    // width would give other numbers.
    const Case cases[] = {
        {640, 480, 128, 120, 384, 240},
        {800, 600, 160, 150, 480, 300},
        {1024, 768, 205, 192, 614, 384},
        {1023, 767, 205, 192, 613, 383},  // 613.8 and 383.5 truncated; the remainder goes to the centring
        {0, 0, 0, 0, 0, 0},
        {-1023, -767, -205, -192, -613, -383},  // divisions truncate toward zero
        // Sizes beyond 16 bits keep their low 16 bits, and the centring
        // subtracts the truncated frame size.
        {100000, 100000, -12768, -7768, -5536, -15536},
        // Products beyond 32 bits are formed in 64 bits.
        {2147483647, -2147483647, 6553, 0, -13108, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.cx_screen << " x " << c.cy_screen);
        // Not reset(), because that would script the 1024 x 768 screen as well.
        wm = {};
        // The script takes unsigned 32-bit results, so a negative size travels as its bit pattern
        // and has to be read back as signed: -1023 must lead to x = -205. The casts also keep the
        // braces free of a narrowing conversion.
        wm.script("WinQuerySysValue",
                  {static_cast<std::uint32_t>(c.cx_screen), static_cast<std::uint32_t>(c.cy_screen)});
        wm.queue = {{kFrame, WM_QUIT}};

        VantrelMain();

        EXPECT_TRUE(check(wm.log.only({"WinQuerySysValue", "WinSetWindowPos"}),
                          {
                              {"WinQuerySysValue", {1, 20}},
                              {"WinQuerySysValue", {1, 21}},
                              {"WinSetWindowPos", {kFrame, 3, c.x, c.y, c.cx, c.cy, 0x8F}},
                          }));
    }
}

}  // namespace
}  // namespace vantrel_test
