// Builds one trace line, NAME(ARGS) = RESULT, argument by argument.
#pragma once

#include <string>

#include "core/tracer.h"

namespace vwm {

// The text builds up in line_, and nothing goes to the tracer until result_hex or result_dec
// closes the parenthesis, so each chain must end in one of them. Ending a call on WinDestroyWindow
// with result_dec(1) adds ") = 1" after its arguments.
class TraceLine {
  public:
    explicit TraceLine(const char* name) : line_(name) { line_ += '('; }
    TraceLine& hex(std::uint32_t v) { return arg(trace_hex32(v)); }
    TraceLine& msg(std::uint16_t v) { return arg(trace_hex16(v)); }
    TraceLine& dec(long long v) { return arg(std::to_string(v)); }
    TraceLine& str(const char* s) { return arg(trace_string(s)); }
    TraceLine& rect(const RECTL* r) { return arg(r ? trace_rect(*r) : "NULL"); }
    TraceLine& qmsg(const QMSG* q);
    // Prints the handle behind the pointer, not the pointer, so call it after the operation has
    // stored its result.
    TraceLine& place(const HWND* h) { return arg(h ? '{' + trace_hex32(*h) + '}' : "NULL"); }
    TraceLine& proc(PFNWP p) { return arg(trace_hex32(trace_procedure_address(p))); }
    // The formatters all end here; first_ keeps the comma away from the first argument.
    TraceLine& arg(const std::string& text) {
        if (!first_)
            line_ += ", ";
        first_ = false;
        line_ += text;
        return *this;
    }
    // Writes the line with a hexadecimal or decimal result.
    void result_hex(std::uint32_t v) { write(trace_hex32(v)); }
    void result_dec(long long v) { write(std::to_string(v)); }

  private:
    void write(const std::string& result) {
        Tracer& t = Tracer::instance();
        if (t.enabled())
            t.write(line_ + ") = " + result);
    }
    std::string line_;
    bool first_ = true;
};

// The point gets braces of its own inside the message's: {hwnd, msg, mp1, mp2, time, {x, y}}.
inline TraceLine& TraceLine::qmsg(const QMSG* q) {
    if (!q)
        return arg("NULL");
    return arg('{' + trace_hex32(q->hwnd) + ", " + trace_hex16(q->msg) + ", " + trace_hex32(q->mp1) + ", " +
               trace_hex32(q->mp2) + ", " + std::to_string(q->time) + ", {" + std::to_string(q->ptl.x) +
               ", " + std::to_string(q->ptl.y) + "}}");
}

}  // namespace vwm
