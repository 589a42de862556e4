// ApplicationData: its layout, the values the main procedure gives it before
// its first call, and that the procedures never bring it back to them.
#include "app/appdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "app/aboutdlg.h"
#include "app/main.h"
#include "app/mainwnd.h"
#include "recording_double.h"

namespace vantrel_test {
namespace {

// is_same_v accepts only the identical type, so signedness and array length count: a CHAR[12]
// where CHAR[13] is declared stops the build.
template <typename Field, typename Type>
constexpr bool has_type = std::is_same_v<Field, Type>;

// decltype names a member without needing an object, so these checks run at compile time. They
// cover part of the fields; the others are held by the order check on kFieldOffsets and by the
// values read in the first test.
static_assert(has_type<decltype(ApplicationData::ID_RESOURCE), USHORT>);
static_assert(has_type<decltype(ApplicationData::IDM_ABOUT), USHORT>);
static_assert(has_type<decltype(ApplicationData::CallResult), USHORT>);
static_assert(has_type<decltype(ApplicationData::QuitFlag), CHAR>);
static_assert(has_type<decltype(ApplicationData::QueueSize), SHORT>);
static_assert(has_type<decltype(ApplicationData::NullLong), ULONG>);
static_assert(has_type<decltype(ApplicationData::ZeroShort), USHORT>);
static_assert(has_type<decltype(ApplicationData::ZeroLong), ULONG>);
static_assert(has_type<decltype(ApplicationData::SvCxScreen), SHORT>);
static_assert(has_type<decltype(ApplicationData::pfnAboutDlgProc), PFNWP>);
static_assert(has_type<decltype(ApplicationData::qmsg), QMSG>);
// The bounds count the terminating NUL: "MainWndClass" has 12 characters, which makes 13.
static_assert(has_type<decltype(ApplicationData::szClientClass), CHAR[13]>);
static_assert(has_type<decltype(ApplicationData::szTitle), CHAR[22]>);
static_assert(has_type<decltype(ApplicationData::lFillColor), LONG>);
static_assert(has_type<decltype(ApplicationData::fsSwp), USHORT>);
static_assert(has_type<decltype(ApplicationData::szExitCaption), CHAR[12]>);
static_assert(has_type<decltype(ApplicationData::szExitText), CHAR[31]>);
static_assert(has_type<decltype(ApplicationData::flMsgBoxStyle), USHORT>);
static_assert(has_type<decltype(ApplicationData::ReturnCode), USHORT>);

// The fields come in the record's documented order.
constexpr std::array kFieldOffsets{
    offsetof(ApplicationData, ID_RESOURCE),
    offsetof(ApplicationData, IDM_FILE),
    offsetof(ApplicationData, IDM_NEW),
    offsetof(ApplicationData, IDM_OPEN),
    offsetof(ApplicationData, IDM_SAVE),
    offsetof(ApplicationData, IDM_SAVEAS),
    offsetof(ApplicationData, IDM_EXIT),
    offsetof(ApplicationData, IDM_HELP),
    offsetof(ApplicationData, IDM_HELPFORHELP),
    offsetof(ApplicationData, IDM_EXTENDEDHELP),
    offsetof(ApplicationData, IDM_KEYSHELP),
    offsetof(ApplicationData, IDM_HELPINDEX),
    offsetof(ApplicationData, IDM_ABOUT),
    offsetof(ApplicationData, IDD_ABOUT),
    offsetof(ApplicationData, CallResult),
    offsetof(ApplicationData, QuitFlag),
    offsetof(ApplicationData, QueueSize),
    offsetof(ApplicationData, NullLong),
    offsetof(ApplicationData, ZeroShort),
    offsetof(ApplicationData, ZeroLong),
    offsetof(ApplicationData, SvCxScreen),
    offsetof(ApplicationData, SvCyScreen),
    offsetof(ApplicationData, hab),
    offsetof(ApplicationData, hmq),
    offsetof(ApplicationData, hwndClient),
    offsetof(ApplicationData, hwndFrame),
    offsetof(ApplicationData, HwndDesktop),
    offsetof(ApplicationData, HwndTop),
    offsetof(ApplicationData, pfnMainWndProc),
    offsetof(ApplicationData, pfnAboutDlgProc),
    offsetof(ApplicationData, qmsg),
    offsetof(ApplicationData, szClientClass),
    offsetof(ApplicationData, flClassStyle),
    offsetof(ApplicationData, flFrameFlags),
    offsetof(ApplicationData, szTitle),
    offsetof(ApplicationData, lFillColor),
    offsetof(ApplicationData, fsSwp),
    offsetof(ApplicationData, szExitCaption),
    offsetof(ApplicationData, szExitText),
    offsetof(ApplicationData, flMsgBoxStyle),
    offsetof(ApplicationData, usMsgBoxResult),
    offsetof(ApplicationData, ReturnCode),
};
// adjacent_find looks for a neighbouring pair whose left offset is greater than or equal to the
// right one, and reaching end() means there is none. Offsets 0, 2, 4 pass; 0, 4, 2 stop at the
// pair (4, 2), and so would two equal offsets. Padding between fields is not checked, and a new
// field is covered only once it is added to the list.
static_assert(std::ranges::adjacent_find(kFieldOffsets, std::greater_equal<>()) == kFieldOffsets.end());

// The record is filled with junk first, so a field passes only if VantrelMain itself sets it
// before it reaches the window manager. The hook copies the record at that moment, and the checks
// work on the copy because the run goes on to change the record.
TEST(ApplicationData, HoldsItsInitialValuesBeforeTheFirstCall) {
    // Leave the record in a state no run would start from.
    std::memset(&AppData, 0x5A, sizeof AppData);
    // The double is shared by the tests, so assigning an empty one drops the scripts, queue and
    // hooks an earlier test left in it.
    wm = {};
    // One WM_QUIT is enough for the message loop to end at its first fetch and VantrelMain to
    // return.
    wm.queue = {{kFrame, WM_QUIT}};
    ApplicationData at_first_call{};
    bool first = true;
    // The lambda holds references to two locals while wm outlives this test, so a later test has
    // to reset wm before it makes a call.
    wm.on_call = [&](const vwm::test::Entry&) {
        // Without this guard each later call would overwrite the copy, and flClassStyle, for one,
        // would no longer be 0 once the class is being registered.
        if (first) {
            at_first_call = AppData;
            first = false;
        }
    };

    VantrelMain();

    const ApplicationData& d = at_first_call;
    // If the hook never ran, the copy would still be all zeros and this line would fail, so the
    // zero checks below cannot pass by themselves.
    EXPECT_EQ(d.ID_RESOURCE, 100);
    const USHORT command_ids[] = {d.IDM_FILE,         d.IDM_NEW,      d.IDM_OPEN,      d.IDM_SAVE,
                                  d.IDM_SAVEAS,       d.IDM_EXIT,     d.IDM_HELP,      d.IDM_HELPFORHELP,
                                  d.IDM_EXTENDEDHELP, d.IDM_KEYSHELP, d.IDM_HELPINDEX, d.IDM_ABOUT};
    // Comparing the ids as one vector prints the complete list on a failure. The expected numbers
    // follow the order of command_ids.
    EXPECT_EQ(std::vector<USHORT>(std::begin(command_ids), std::end(command_ids)),
              (std::vector<USHORT>{110, 111, 112, 113, 114, 115, 190, 191, 192, 193, 194, 195}));
    EXPECT_EQ(d.IDD_ABOUT, 900);
    EXPECT_EQ(d.QuitFlag, 'N');
    EXPECT_EQ(d.QueueSize, 0);
    EXPECT_EQ(d.NullLong, 0u);
    EXPECT_EQ(d.ZeroShort, 0);
    EXPECT_EQ(d.ZeroLong, 0u);
    EXPECT_EQ(d.SvCxScreen, 20);
    EXPECT_EQ(d.SvCyScreen, 21);
    EXPECT_EQ(d.HwndDesktop, 1u);
    EXPECT_EQ(d.HwndTop, 3u);
    EXPECT_EQ(d.flClassStyle, 0u);
    EXPECT_EQ(d.flFrameFlags, 0u);
    EXPECT_EQ(d.lFillColor, 0);
    EXPECT_EQ(d.fsSwp, 0);
    EXPECT_EQ(d.flMsgBoxStyle, 0);
    EXPECT_EQ(d.usMsgBoxResult, 0);
    EXPECT_EQ(d.ReturnCode, 0);
    // Strings with their exact lengths: the title keeps its two trailing
    // spaces, 21 characters and the NUL.
    EXPECT_EQ(std::string(d.szClientClass, sizeof d.szClientClass), std::string("MainWndClass\0", 13));
    // Both strings are built with an explicit length, so the NUL takes part in the comparison;
    // built from a plain pointer, they would stop in front of it.
    EXPECT_EQ(std::string(d.szTitle, sizeof d.szTitle), std::string("VANTREL Version 1.0  \0", 22));
    EXPECT_EQ(std::string(d.szExitCaption, sizeof d.szExitCaption), std::string("Exit Dialog\0", 12));
    EXPECT_EQ(std::string(d.szExitText, sizeof d.szExitText),
              std::string("Are you sure you want to exit?\0", 31));
}

// The record's bytes are copied once and compared after each call, so a write to any field shows,
// including one that puts an initial value back.
TEST(ApplicationData, ProceduresLeaveTheRecordAsTheyFindIt) {
    // A record well past its initial state: a finished loop, results stored.
    InitApplicationData();
    // These values differ from the ones the initialisation gives, for example 'Y' against 'N', so
    // a procedure that initialised the record again would be caught.
    AppData.QuitFlag = 'Y';
    AppData.hwndClient = kClient;
    AppData.hwndFrame = kFrame;
    AppData.flFrameFlags = 0x4C3F;
    AppData.flMsgBoxStyle = 0x4014;
    AppData.usMsgBoxResult = MBID_NO;
    AppData.CallResult = 5;
    AppData.ReturnCode = 77;
    std::array<unsigned char, sizeof AppData> before;
    std::memcpy(before.data(), &AppData, sizeof AppData);

    struct Call {
        PFNWP procedure;
        USHORT msg;
        MPARAM mp1;
    };
    // Commands 115 and 195 are left out on purpose: handling them stores a style, a procedure
    // pointer or a result in the record. Command 111 has no such effect.
    const Call calls[] = {
        {MainWndProc, WM_CREATE, 0},   {MainWndProc, WM_COMMAND, 111}, {MainWndProc, WM_SIZE, 0},
        {AboutDlgProc, WM_INITDLG, 0}, {AboutDlgProc, WM_COMMAND, 2},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << call.msg);
        // Only the double is reset between calls. The record is not, so a change made by one call
        // also fails the rows after it.
        wm = {};
        call.procedure(kClient, call.msg, call.mp1, 0);
        EXPECT_EQ(std::memcmp(before.data(), &AppData, sizeof AppData), 0);
    }
}

}  // namespace
}  // namespace vantrel_test
