// The twenty operations called directly with handles and pointers they must
// refuse: each gives its failure result and nothing breaks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "vwm/wm.h"

namespace {

MRESULT plain_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Operations : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("VWM_DRIVER", "headless", 1);
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
    }
    static inline HAB hab_ = 0;
    static inline HMQ hmq_ = 0;
};

TEST_F(Operations, OpenOnceAndRefuseASecondQueue) {
    ASSERT_NE(hab_, 0u);
    ASSERT_NE(hmq_, 0u);
    EXPECT_EQ(WinInitialize(0), 0u);
    EXPECT_EQ(WinCreateMsgQueue(hab_, 0), 0u);
    EXPECT_EQ(WinCreateMsgQueue(hab_ + 1, 0), 0u);
}

TEST_F(Operations, RegistrationChecksItsArguments) {
    EXPECT_EQ(WinRegisterClass(hab_, nullptr, plain_proc, 0, 0), 0u);
    EXPECT_EQ(WinRegisterClass(hab_, "", plain_proc, 0, 0), 0u);
    EXPECT_EQ(WinRegisterClass(hab_, "Plain", nullptr, 0, 0), 0u);
    EXPECT_EQ(WinRegisterClass(0, "Plain", plain_proc, 0, 0), 0u);
    EXPECT_EQ(WinRegisterClass(hab_, "WC_FRAME", plain_proc, 0, 0), 0u);  // the window manager's own
    EXPECT_EQ(WinRegisterClass(hab_, "Plain", plain_proc, 0, 0), 1u);
}

TEST_F(Operations, StandardWindowsNeedTheirFlagsAndAKnownClass) {
    ASSERT_EQ(WinRegisterClass(hab_, "Plain", plain_proc, 0, 0), 1u);
    ULONG flags = FCF_TITLEBAR;
    HWND client = 0xdead;
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, nullptr, "Plain", "t", 0, 0, 100, &client), 0u);
    EXPECT_EQ(client, 0u);
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Nobody", "t", 0, 0, 100, &client), 0u);
    EXPECT_EQ(WinCreateStdWindow(0x7fff0001, 0, &flags, "Plain", "t", 0, 0, 100, &client), 0u);
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Plain", nullptr, 0, 0, 100, &client);
    EXPECT_NE(frame, 0u);
    EXPECT_NE(client, 0u);
    EXPECT_EQ(WinDestroyWindow(frame), 1u);
    // Gone is gone: the old handles are refused from now on.
    for (HWND stale : {frame, client}) {
        EXPECT_EQ(WinDestroyWindow(stale), 0u);
        EXPECT_EQ(WinSetWindowPos(stale, HWND_TOP, 0, 0, 10, 10, SWP_SIZE), 0u);
        EXPECT_EQ(WinPostMsg(stale, WM_CLOSE, 0, 0), 0u);
        EXPECT_EQ(WinBeginPaint(stale, 0, nullptr), 0u);
        EXPECT_EQ(WinDefWindowProc(stale, WM_CLOSE, 0, 0), 0u);
    }
}

// Closing the window manager from inside one of its own calls is refused.
BOOL g_terminate_inside = 2;
BOOL g_destroy_queue_inside = 2;
MRESULT closing_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        g_destroy_queue_inside = WinDestroyMsgQueue(0x0b000001);
        g_terminate_inside = WinTerminate(0x0a000001);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(Operations, NothingClosesFromInsideAWindowProcedure) {
    ASSERT_EQ(hab_, 0x0a000001u);
    ASSERT_EQ(hmq_, 0x0b000001u);
    ASSERT_EQ(WinRegisterClass(hab_, "Closing", closing_proc, 0, 0), 1u);
    ULONG flags = 0;
    HWND client = 0;
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Closing", "", 0, 0, 0, &client);
    EXPECT_NE(frame, 0u);
    EXPECT_EQ(g_destroy_queue_inside, 0u);
    EXPECT_EQ(g_terminate_inside, 0u);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);  // still open
    EXPECT_EQ(WinDestroyWindow(frame), 1u);
}

TEST_F(Operations, BadHandlesGetEachOperationsFailureResult) {
    const HWND made_up = 0x00ab0007;
    RECTL rcl{0, 0, 10, 10};
    QMSG msg{};
    EXPECT_EQ(WinQuerySysValue(made_up, SV_CXSCREEN), 0);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, 999), 0);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    EXPECT_EQ(WinSetWindowPos(0, HWND_TOP, 0, 0, 1, 1, SWP_SIZE), 0u);
    EXPECT_EQ(WinSetWindowPos(HWND_DESKTOP, HWND_TOP, 0, 0, 1, 1, SWP_SIZE), 0u);
    EXPECT_EQ(WinDestroyWindow(HWND_DESKTOP), 0u);
    EXPECT_EQ(WinDestroyWindow(0), 0u);
    EXPECT_EQ(WinGetMsg(made_up, &msg, 0, 0, 0), 0u);
    EXPECT_EQ(WinGetMsg(hab_, nullptr, 0, 0, 0), 0u);
    EXPECT_EQ(WinDispatchMsg(hab_, nullptr), 0u);
    EXPECT_EQ(WinPostMsg(0, WM_QUIT, 0, 0), 0u);
    EXPECT_EQ(WinBeginPaint(made_up, 0, &rcl), 0u);
    EXPECT_EQ(WinFillRect(0x0c00ffff, &rcl, 0), 0u);
    EXPECT_EQ(WinFillRect(0, nullptr, 0), 0u);
    EXPECT_EQ(WinEndPaint(0x0c00ffff), 0u);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, made_up, "text", "caption", 0, MB_YESNO), MBID_ERROR);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, nullptr, "caption", 0, MB_YESNO), MBID_ERROR);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, plain_proc, 0, 4242, nullptr), DID_ERROR);  // no such template
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, 0, plain_proc, 7, 900, nullptr), DID_ERROR);   // no such module
    EXPECT_EQ(WinDismissDlg(made_up, 0), 0u);
    EXPECT_EQ(WinDefDlgProc(made_up, WM_CLOSE, 0, 0), 0u);
    EXPECT_EQ(WinDestroyMsgQueue(hmq_ + 5), 0u);
    EXPECT_EQ(WinTerminate(hab_ + 5), 0u);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
