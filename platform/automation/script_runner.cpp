/*
 * Replays a parsed script against an AutomationHost, one command for each call of run_next. A
 * command becomes zero or more input events, or a request to write a screenshot or dump. All
 * events pass through the private inject, which stamps them from a clock that only this class
 * advances, so timing does not depend on how fast the script runs. The first failed write stops
 * the script for good.
 */
#include "automation/script_runner.h"

#include <utility>

#include "automation/key_chord.h"
#include "base/message_quote.h"

namespace vwm {
namespace {

InputEvent mouse_event(InputKind kind, Point pos, int clicks = 1) {
    InputEvent ev;
    ev.kind = kind;
    ev.pos = pos;
    ev.button = 1;
    ev.clicks = clicks;
    return ev;
}

}  // namespace

ScriptRunner::ScriptRunner(InputScript script) : script_(std::move(script)) {}

// The event is taken by value, so stamping it leaves the script's own copy alone. The clock moves
// on after the stamp: a first click is stamped 1000 and 1010, and the next command starts at 2020.
void ScriptRunner::inject(AutomationHost& host, InputEvent event) {
    event.time = clock_;
    clock_ += kEventStepMs;
    host.inject(event);
}

ScriptRunner::Step ScriptRunner::run_next(AutomationHost& host) {
    if (failed_)
        return Step::Failed;
    if (next_ >= script_.commands.size())
        return Step::Finished;
    // The position advances before the command runs, so a command is never repeated, even if it
    // fails.
    const ScriptCommand& cmd = script_.commands[next_++];
    std::string err;
    switch (cmd.kind) {
        case ScriptCommandKind::Wait:
            break;
        case ScriptCommandKind::Move:
            inject(host, mouse_event(InputKind::MouseMove, cmd.pos));
            break;
        case ScriptCommandKind::Press:
            inject(host, mouse_event(InputKind::ButtonDown, cmd.pos));
            break;
        case ScriptCommandKind::Release:
            inject(host, mouse_event(InputKind::ButtonUp, cmd.pos));
            break;
        case ScriptCommandKind::Click:
            inject(host, mouse_event(InputKind::ButtonDown, cmd.pos));
            inject(host, mouse_event(InputKind::ButtonUp, cmd.pos));
            break;
        case ScriptCommandKind::DoubleClick:
            inject(host, mouse_event(InputKind::ButtonDown, cmd.pos));
            inject(host, mouse_event(InputKind::ButtonUp, cmd.pos));
            // Only the second press carries a click count of 2; that marks the pair as a double
            // click.
            inject(host, mouse_event(InputKind::ButtonDown, cmd.pos, 2));
            inject(host, mouse_event(InputKind::ButtonUp, cmd.pos));
            break;
        case ScriptCommandKind::Key:
            inject(host, cmd.key);
            break;
        case ScriptCommandKind::Close: {
            InputEvent close;
            close.kind = InputKind::HostClose;
            close.window = 0;  // the active window, as a screen driver's host window reports it
            inject(host, close);
            break;
        }
        case ScriptCommandKind::Type:
            for (char c : cmd.text) {
                // The parser let only typeable characters through.
                if (const auto ev = key_event_for_char(static_cast<std::uint8_t>(c)))
                    inject(host, *ev);
            }
            break;
        case ScriptCommandKind::Screenshot:
            if (!host.screenshot(cmd.text, &err)) {
                failed_ = true;
                error_ = script_.file + ":" + std::to_string(cmd.line) + ": screenshot " +
                         message_quote(cmd.text) + ": " + err;
            }
            break;
        case ScriptCommandKind::Dump:
            if (!host.dump(cmd.text, &err)) {
                failed_ = true;
                error_ = script_.file + ":" + std::to_string(cmd.line) + ": dump " + message_quote(cmd.text) +
                         ": " + err;
            }
            break;
    }
    // The gap is added after every command, including Wait, which injects nothing and just uses up
    // one turn.
    clock_ += kCommandGapMs;
    return failed_ ? Step::Failed : Step::Ran;
}

}  // namespace vwm
