// The call trace (VWM_TRACE): one line for every operation the application
// calls and for every call of its window and dialog procedures, written
// when the call returns and indented two spaces for each procedure call
// still in progress.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

#include "vwm/wm.h"

namespace vwm {

class Tracer {
  public:
    static Tracer& instance();

    // Opens (and truncates) the trace file; on failure *error names the
    // path and the OS reason.
    bool open(const std::string& path, std::string* error);
    void close();
    bool enabled() const { return fd_ >= 0; }
    void write(std::string_view line);
    // Writes out what is buffered. The first failure is said once on
    // standard error with the OS reason; from then on the trace is known
    // to be incomplete (failed()) and lines are dropped.
    void flush();
    bool failed() const { return failed_; }

    // For a signal handler: writes the complete lines buffered so far with
    // write(2) alone (async-signal-safe; see the buffer's rules below).
    void flush_from_signal_handler() noexcept;

    // Bracket a call of an application procedure.
    void enter_procedure() { ++depth_; }
    void leave_procedure() { --depth_; }
    int depth() const { return depth_; }

  private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    // A line longer than the buffer goes straight to the file.
    void write_directly(std::size_t indent, std::string_view line);
    bool write_out(const char* data, std::size_t size);
    void report_failure(int error_number);

    int fd_ = -1;
    std::string path_;
    bool failed_ = false;
    int depth_ = 0;
    // Lines are copied in and only then counted in committed_, and flush()
    // writes with the ending signals blocked, so a handler that interrupts
    // either sees whole lines not yet written, never a torn or repeated one.
    char buffer_[kBufferSize];
    volatile std::sig_atomic_t committed_ = 0;
};

// Formatting shared by every trace line.
std::string trace_hex32(std::uint32_t value);  // 0x%08x
std::string trace_hex16(std::uint16_t value);  // 0x%04x
std::string trace_string(const char* text);    // C-quoted, or NULL
std::string trace_rect(const RECTL& rect);     // {l, b, r, t}
// A procedure's name if the executable exports it, else its address.
std::string trace_procedure_name(PFNWP proc);
// A procedure's address as a stable 32-bit number: its offset in its module.
std::uint32_t trace_procedure_address(PFNWP proc);

}  // namespace vwm
