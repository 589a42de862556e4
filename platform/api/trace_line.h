// Builds one trace line, NAME(ARGS) = RESULT, argument by argument. Without
// a trace nothing is formatted: every step first asks whether the line will
// be written, as cheap a test as a tracing macro's.
#pragma once

#include <string>
#include <string_view>

#include "core/tracer.h"

namespace vwm {

class TraceLine {
  public:
    explicit TraceLine(const char* name) : on_(Tracer::instance().enabled()) {
        if (on_) {
            line_ = name;
            line_ += '(';
        }
    }
    TraceLine& hex(std::uint32_t v) { return on_ ? arg(trace_hex32(v)) : *this; }
    TraceLine& msg(std::uint16_t v) { return on_ ? arg(trace_hex16(v)) : *this; }
    TraceLine& dec(long long v) { return on_ ? arg(std::to_string(v)) : *this; }
    TraceLine& str(const char* s) { return on_ ? arg(trace_string(s)) : *this; }
    TraceLine& rect(const RECTL* r) { return !on_ ? *this : r ? arg(trace_rect(*r)) : arg("NULL"); }
    TraceLine& qmsg(const QMSG* q);
    TraceLine& place(const HWND* h) {
        return !on_ ? *this : h ? arg('{' + trace_hex32(*h) + '}') : arg("NULL");
    }
    TraceLine& proc(PFNWP p) { return on_ ? arg(trace_hex32(trace_procedure_address(p))) : *this; }
    TraceLine& arg(std::string_view text) {
        if (!on_)
            return *this;
        if (!first_)
            line_ += ", ";
        first_ = false;
        line_ += text;
        return *this;
    }
    // Writes the line with a hexadecimal or decimal result.
    void result_hex(std::uint32_t v) {
        if (on_)
            write(trace_hex32(v));
    }
    void result_dec(long long v) {
        if (on_)
            write(std::to_string(v));
    }

  private:
    void write(const std::string& result) {
        line_ += ") = ";
        line_ += result;
        Tracer::instance().write(line_);
    }
    bool on_;
    std::string line_;
    bool first_ = true;
};

inline TraceLine& TraceLine::qmsg(const QMSG* q) {
    if (!on_)
        return *this;
    if (!q)
        return arg("NULL");
    return arg('{' + trace_hex32(q->hwnd) + ", " + trace_hex16(q->msg) + ", " + trace_hex32(q->mp1) + ", " +
               trace_hex32(q->mp2) + ", " + std::to_string(q->time) + ", {" + std::to_string(q->ptl.x) +
               ", " + std::to_string(q->ptl.y) + "}}");
}

}  // namespace vwm
