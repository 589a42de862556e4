/*
 * Stands in for the window manager by defining its operations as C functions that work on one
 * shared object, `wm`. A typical operation logs its arguments, takes its result, runs a scripted
 * action if one is waiting, writes its outputs and returns. Because the result is taken before the
 * action runs, a nested call of the same operation made by that action gets the following scripted
 * result, not this one. WinGetMsg and WinDispatchMsg differ: the first answers from the message
 * queue, and the second may call the application's class procedure.
 */
#include "recording_double.h"

#include <gtest/gtest.h>

#include "app/aboutdlg.h"
#include "app/mainwnd.h"

namespace vantrel_test {

using vwm::test::Value;

RecordingDouble wm;

namespace {

// Results when nothing is scripted: every operation succeeds.
const std::map<std::string, std::uint32_t, std::less<>>& usual_results() {
    // Built once, on first use. std::less<> lets a string_view be looked up without making a
    // string. WinGetMsg answers from the queue and does not read its entry here, which serves to
    // make the name acceptable to expect_operation.
    static const std::map<std::string, std::uint32_t, std::less<>> results{
        {"WinInitialize", kHab},    {"WinCreateMsgQueue", kHmq},
        {"WinRegisterClass", 1},    {"WinCreateStdWindow", kFrame},
        {"WinQuerySysValue", 0},    {"WinSetWindowPos", 1},
        {"WinGetMsg", 1},           {"WinDispatchMsg", 0},
        {"WinDestroyWindow", 1},    {"WinDestroyMsgQueue", 1},
        {"WinTerminate", 1},        {"WinDlgBox", 0},
        {"WinDefWindowProc", 0},    {"WinBeginPaint", kHps},
        {"WinFillRect", 1},         {"WinEndPaint", 1},
        {"WinMessageBox", MBID_NO}, {"WinPostMsg", 1},
        {"WinDismissDlg", 1},       {"WinDefDlgProc", 0},
    };
    return results;
}

// A misspelt name would otherwise leave an entry that no call takes. The check is non-fatal, so
// the caller still stores the entry after the failure is reported.
void expect_operation(std::string_view operation) {
    EXPECT_TRUE(usual_results().contains(operation)) << "no such operation: " << operation;
}

// The application's procedures appear in the log by name.
std::string procedure_name(PFNWP procedure) {
    if (procedure == MainWndProc) {
        return "MainWndProc";
    }
    if (procedure == AboutDlgProc) {
        return "AboutDlgProc";
    }
    return "";
}

Value procedure_value(PFNWP procedure) {
    const std::string name = procedure_name(procedure);
    return name.empty() ? Value(reinterpret_cast<std::uintptr_t>(procedure)) : Value(name);
}

// A null pointer is logged as the number 0, which keeps it apart from an empty string. flags_value
// and rect_value do the same with null.
Value text_value(PCSZ text) {
    return text ? Value(text) : Value(0);
}
Value flags_value(const ULONG* flags) {
    return flags ? Value(*flags) : Value(0);
}
Value rect_value(const RECTL* rect) {
    return rect ? Value(rect_text(*rect)) : Value(0);
}
// Logs the address itself and does not read through it, as the type behind a void pointer is
// unknown here.
Value address_value(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

}  // namespace

std::string rect_text(const RECTL& rect) {
    return '{' + std::to_string(rect.xLeft) + ", " + std::to_string(rect.yBottom) + ", " +
           std::to_string(rect.xRight) + ", " + std::to_string(rect.yTop) + "}";
}

// Results are appended, so repeated calls extend the sequence. After script("WinDlgBox", {5, 6})
// the first call returns 5, the second 6 and the third the default, which is 0 unless set_default
// changed it.
void RecordingDouble::script(std::string_view operation, std::initializer_list<std::uint32_t> results) {
    expect_operation(operation);
    auto& queue_of_results = scripted[std::string(operation)];
    queue_of_results.insert(queue_of_results.end(), results);
}

// Replaces an earlier default but leaves scripted results in place; those are still used up first.
void RecordingDouble::set_default(std::string_view operation, std::uint32_t result) {
    expect_operation(operation);
    defaults[std::string(operation)] = result;
}

// Actions are queued apart from results: the first one waiting runs in the operation's next call,
// whether that call's result was scripted or a default.
void RecordingDouble::during(std::string_view operation, std::function<void()> action) {
    expect_operation(operation);
    actions[std::string(operation)].push_back(std::move(action));
}

// Adds to the log directly and not through record, so on_call does not run for procedure calls.
// The entry goes in before the procedure runs, which puts it ahead of the operations the procedure
// calls.
MRESULT RecordingDouble::send(PFNWP procedure, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    const std::string name = procedure_name(procedure);
    log.add(name.empty() ? "procedure" : name, {hwnd, msg, mp1, mp2});
    return procedure(hwnd, msg, mp1, mp2);
}

// on_call runs before the operation takes its result or runs its action, so it can still script
// the result of this very call. The test for an empty on_call is needed because calling an empty
// std::function throws.
void RecordingDouble::record(std::string name, std::vector<Value> fields) {
    log.add(std::move(name), std::move(fields));
    if (on_call) {
        on_call(log.entries().back());
    }
}

// Looks in the script, then in the test's own defaults, then in usual_results. A used-up script
// keeps an empty deque in the map, hence the emptiness test before front(). The last lookup is
// dereferenced directly, so `operation` must be a key of usual_results; the operations below pass
// their own names, which are.
std::uint32_t RecordingDouble::take_result(std::string_view operation) {
    if (const auto it = scripted.find(operation); it != scripted.end() && !it->second.empty()) {
        const std::uint32_t result = it->second.front();
        it->second.pop_front();
        return result;
    }
    if (const auto it = defaults.find(operation); it != defaults.end()) {
        return it->second;
    }
    return usual_results().find(operation)->second;
}

void RecordingDouble::run_action(std::string_view operation) {
    if (const auto it = actions.find(operation); it != actions.end() && !it->second.empty()) {
        // Taken off the queue first: the action may lead to further calls of
        // the same operation, which take the next actions.
        const std::function<void()> action = std::move(it->second.front());
        it->second.pop_front();
        // The callable now lives in a local variable, so it stays alive while it runs even if it
        // changes the queue it came from.
        action();
    }
}

}  // namespace vantrel_test

using vantrel_test::address_value;
using vantrel_test::flags_value;
using vantrel_test::procedure_value;
using vantrel_test::rect_value;
using vantrel_test::text_value;
using vantrel_test::wm;

extern "C" {

HAB WinInitialize(USHORT options) {
    wm.record("WinInitialize", {options});
    const HAB result = wm.take_result("WinInitialize");
    wm.run_action("WinInitialize");
    return result;
}

HMQ WinCreateMsgQueue(HAB hab, SHORT queueSize) {
    wm.record("WinCreateMsgQueue", {hab, queueSize});
    const HMQ result = wm.take_result("WinCreateMsgQueue");
    wm.run_action("WinCreateMsgQueue");
    return result;
}

BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG classStyle, USHORT windowDataBytes) {
    wm.record("WinRegisterClass",
              {hab, text_value(className), procedure_value(proc), classStyle, windowDataBytes});
    const BOOL result = wm.take_result("WinRegisterClass");
    // A refused registration leaves the earlier procedure in place. An accepted one is stored
    // before the action runs, so the action can already dispatch messages to it.
    if (result != 0) {
        wm.class_procedure = proc;
    }
    wm.run_action("WinRegisterClass");
    return result;
}

HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* frameFlags, PCSZ clientClass, PCSZ title,
                        ULONG clientStyle, HMODULE module, USHORT resourceId, HWND* client) {
    wm.record("WinCreateStdWindow", {parent, frameStyle, flags_value(frameFlags), text_value(clientClass),
                                     text_value(title), clientStyle, module, resourceId});
    const HWND result = wm.take_result("WinCreateStdWindow");
    wm.run_action("WinCreateStdWindow");
    // Written after the action, so code called back during creation still finds the caller's
    // variable as it was. With a zero result the variable is left untouched.
    if (result != 0 && client != nullptr) {
        *client = wm.client;
    }
    return result;
}

LONG WinQuerySysValue(HWND desktop, SHORT index) {
    wm.record("WinQuerySysValue", {desktop, index});
    const auto result = static_cast<LONG>(wm.take_result("WinQuerySysValue"));
    wm.run_action("WinQuerySysValue");
    return result;
}

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT flags) {
    wm.record("WinSetWindowPos", {hwnd, insertBehind, x, y, cx, cy, flags});
    const BOOL result = wm.take_result("WinSetWindowPos");
    wm.run_action("WinSetWindowPos");
    return result;
}

BOOL WinGetMsg(HAB hab, QMSG* qmsg, HWND filter, USHORT first, USHORT last) {
    wm.record("WinGetMsg", {hab, filter, first, last});
    // Runs before the queue is read, so the action can push the very message this call returns.
    wm.run_action("WinGetMsg");
    vantrel_test::QueuedMessage next{0, WM_QUIT, 0, 0, 0};
    if (wm.queue.empty()) {
        ADD_FAILURE() << "WinGetMsg called with no message left to return";
    } else {
        next = wm.queue.front();
        wm.queue.pop_front();
    }
    *qmsg = QMSG{next.hwnd, next.msg, next.mp1, next.mp2, 0, POINTL{0, 0}};
    // A result stored with the message wins over the usual answer. Messages from WinPostMsg carry
    // none, so a posted WM_QUIT returns 0.
    return next.result.value_or(next.msg == WM_QUIT ? 0 : 1);
}

MRESULT WinDispatchMsg(HAB hab, const QMSG* qmsg) {
    wm.record("WinDispatchMsg", {hab, qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2});
    wm.run_action("WinDispatchMsg");
    // A client message goes through send, which logs the procedure's call after the dispatch
    // itself. The procedure's own return value is passed back, and no scripted WinDispatchMsg
    // result is used up.
    if (qmsg->hwnd == wm.client && wm.class_procedure != nullptr) {
        return wm.send(wm.class_procedure, qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2);
    }
    return wm.take_result("WinDispatchMsg");
}

BOOL WinDestroyWindow(HWND hwnd) {
    wm.record("WinDestroyWindow", {hwnd});
    const BOOL result = wm.take_result("WinDestroyWindow");
    wm.run_action("WinDestroyWindow");
    return result;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    wm.record("WinDestroyMsgQueue", {hmq});
    const BOOL result = wm.take_result("WinDestroyMsgQueue");
    wm.run_action("WinDestroyMsgQueue");
    return result;
}

BOOL WinTerminate(HAB hab) {
    wm.record("WinTerminate", {hab});
    const BOOL result = wm.take_result("WinTerminate");
    wm.run_action("WinTerminate");
    return result;
}

USHORT WinDlgBox(HWND parent, HWND owner, PFNWP dlgProc, HMODULE module, USHORT dialogId,
                 void* createParams) {
    wm.record("WinDlgBox",
              {parent, owner, procedure_value(dlgProc), module, dialogId, address_value(createParams)});
    // The result is fixed before the action runs, so a WinDismissDlg called from the action does
    // not change what this call returns; a test scripts the two separately.
    const auto result = static_cast<USHORT>(wm.take_result("WinDlgBox"));
    // Set before the action runs, so the action can drive the dialog by passing
    // wm.dialog_procedure to wm.send. It stays set after the call returns.
    wm.dialog_procedure = dlgProc;
    wm.run_action("WinDlgBox");
    return result;
}

MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    wm.record("WinDefWindowProc", {hwnd, msg, mp1, mp2});
    const MRESULT result = wm.take_result("WinDefWindowProc");
    wm.run_action("WinDefWindowProc");
    return result;
}

HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update) {
    wm.record("WinBeginPaint", {hwnd, hps, rect_value(update)});
    const HPS result = wm.take_result("WinBeginPaint");
    wm.run_action("WinBeginPaint");
    // A queued rectangle replaces the default one. With a null `update` nothing is taken from
    // update_rects, so the front rectangle waits for a later call. The log entry above holds what
    // the caller's rectangle contained before this write.
    if (update != nullptr) {
        *update = wm.default_update_rect;
        if (!wm.update_rects.empty()) {
            *update = wm.update_rects.front();
            wm.update_rects.pop_front();
        }
    }
    return result;
}

BOOL WinFillRect(HPS hps, const RECTL* rect, LONG color) {
    wm.record("WinFillRect", {hps, rect_value(rect), color});
    const BOOL result = wm.take_result("WinFillRect");
    wm.run_action("WinFillRect");
    return result;
}

BOOL WinEndPaint(HPS hps) {
    wm.record("WinEndPaint", {hps});
    const BOOL result = wm.take_result("WinEndPaint");
    wm.run_action("WinEndPaint");
    return result;
}

USHORT WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, USHORT windowId, USHORT style) {
    wm.record("WinMessageBox", {parent, owner, text_value(text), text_value(caption), windowId, style});
    const auto result = static_cast<USHORT>(wm.take_result("WinMessageBox"));
    wm.run_action("WinMessageBox");
    return result;
}

BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    wm.record("WinPostMsg", {hwnd, msg, mp1, mp2});
    const BOOL result = wm.take_result("WinPostMsg");
    // A post scripted to return 0 is logged but not queued, so WinGetMsg will not deliver it. An
    // accepted message is queued before the action, which can therefore find it in wm.queue.
    if (result != 0) {
        wm.queue.push_back({hwnd, msg, mp1, mp2, std::nullopt});
    }
    wm.run_action("WinPostMsg");
    return result;
}

BOOL WinDismissDlg(HWND dialog, USHORT result) {
    wm.record("WinDismissDlg", {dialog, result});
    const BOOL answer = wm.take_result("WinDismissDlg");
    wm.run_action("WinDismissDlg");
    return answer;
}

MRESULT WinDefDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    wm.record("WinDefDlgProc", {hwnd, msg, mp1, mp2});
    const MRESULT result = wm.take_result("WinDefDlgProc");
    wm.run_action("WinDefDlgProc");
    return result;
}

}  // extern "C"
