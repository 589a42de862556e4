// A recording double of the window manager's twenty operations, linked into
// the application's tests in place of the window manager. Every call is
// logged with its arguments (strings copied, flag words and rectangles read
// through their pointers, procedures by name); results come from a script
// per operation or from defaults; actions run inside chosen calls so that
// the "window manager" can call the application's procedures back, as the
// real one does from its modal loops.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/message_log.h"
#include "vwm/wm.h"

namespace vantrel_test {

// Handles given out by default, all different, so a test sees which one
// went where.
inline constexpr HAB kHab = 0x0000AB01;
inline constexpr HMQ kHmq = 0x0000CD02;
inline constexpr HWND kFrame = 0x00010003;
inline constexpr HWND kClient = 0x00010004;
inline constexpr HPS kHps = 0x00050001;

// A message for WinGetMsg to return. Without a result, WinGetMsg answers as
// usual: 0 for WM_QUIT, 1 for anything else.
struct QueuedMessage {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
    std::optional<BOOL> result = std::nullopt;
};

struct RecordingDouble {
    vwm::test::MessageLog log;

    // Each call takes the next scripted result of its operation, else the
    // operation's default. WinGetMsg answers from `queue` instead.
    void script(std::string_view operation, std::initializer_list<std::uint32_t> results);
    void set_default(std::string_view operation, std::uint32_t result);

    // An action run inside the next call of the operation that has none yet
    // (one per call, in order), before the call writes its outputs and
    // returns: the window manager calling a procedure back.
    void during(std::string_view operation, std::function<void()> action);

    // Calls a procedure as the window manager would, logging the call under
    // the procedure's name with (hwnd, msg, mp1, mp2).
    MRESULT send(PFNWP procedure, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

    // Runs at every logged call of an operation, right after logging: lets a
    // test look at the application's data at that moment.
    std::function<void(const vwm::test::Entry&)> on_call;

    // What WinGetMsg returns, front first; WinPostMsg appends. WinGetMsg on
    // an empty queue is a test failure (and returns WM_QUIT, so no test hangs).
    std::deque<QueuedMessage> queue;
    // What WinBeginPaint writes as the update rectangle.
    std::deque<RECTL> update_rects;
    RECTL default_update_rect{0, 0, 100, 50};
    // What WinCreateStdWindow writes through its last argument on success.
    HWND client = kClient;
    // WinDispatchMsg hands messages for `client` to this procedure, the one
    // WinRegisterClass was given; other windows' messages get scripted results.
    PFNWP class_procedure = nullptr;
    // The procedure handed to the latest WinDlgBox.
    PFNWP dialog_procedure = nullptr;

    // Used by the operations themselves.
    void record(std::string name, std::vector<vwm::test::Value> fields);
    std::uint32_t take_result(std::string_view operation);
    void run_action(std::string_view operation);

    std::map<std::string, std::deque<std::uint32_t>, std::less<>> scripted;
    std::map<std::string, std::deque<std::function<void()>>, std::less<>> actions;
    std::map<std::string, std::uint32_t, std::less<>> defaults;
};

// The one double the operations talk to; tests start with `wm = {}`.
extern RecordingDouble wm;

// How the log shows a rectangle: "{xLeft, yBottom, xRight, yTop}".
std::string rect_text(const RECTL& rect);

}  // namespace vantrel_test
