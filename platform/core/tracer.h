// The call trace (VWM_TRACE): one line for every operation the application
// calls and for every call of its window and dialog procedures, written
// when the call returns and indented two spaces for each procedure call
// still in progress.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "vwm/wm.h"

namespace vwm {

class Tracer {
  public:
    static Tracer& instance();

    bool open(const std::string& path, std::string* error);
    void close();
    bool enabled() const { return file_ != nullptr; }
    void write(std::string_view line);
    void flush();

    // Bracket a call of an application procedure.
    void enter_procedure() { ++depth_; }
    void leave_procedure() { --depth_; }
    int depth() const { return depth_; }

  private:
    std::FILE* file_ = nullptr;
    int depth_ = 0;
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
