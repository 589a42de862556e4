/*
 * Collects indented trace lines in a fixed buffer and writes them to a file descriptor when the
 * buffer runs short, on close, at exit or from a signal handler. Normal code and the handler share
 * the buffer and its committed byte count, so the order of copying, counting and resetting
 * matters, and the ending signals are blocked while normal code writes to the file. The functions
 * at the end turn values, strings and procedure pointers into text for the trace lines.
 */
#include "core/tracer.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/message_quote.h"
#include "base/output_file.h"
#include "base/report.h"

namespace vwm {

Tracer& Tracer::instance() {
    static Tracer tracer;
    return tracer;
}

namespace {

// The signals that end the process through a handler that writes the trace.
sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// The buffered lines are written at exit too; a trace that could not be
// written in full turns the exit status into 2.
void flush_at_exit() {
    Tracer& tracer = Tracer::instance();
    tracer.flush();
    if (tracer.failed()) {
        std::fflush(stdout);
        std::fflush(stderr);
        // Exit handlers are already running, so the status can be changed only by ending at once;
        // _exit skips the stdio flushing, hence the two fflush calls before it.
        _exit(2);
    }
}

}  // namespace

bool Tracer::open(const std::string& path, std::string* error) {
    // Lines buffered for an earlier trace go to that file before fd_ is replaced.
    close();
    std::string why;
    fd_ = open_output_file(path, &why);
    if (fd_ < 0) {
        if (error)
            *error = "cannot open trace file " + message_quote(path) + " for writing: " + why;
        return false;
    }
    path_ = path;
    failed_ = false;
    // The static initialiser runs once, so opening several traces in turn registers a single exit
    // handler.
    static const bool registered = std::atexit(flush_at_exit) == 0;
    (void)registered;
    return true;
}

void Tracer::close() {
    if (fd_ < 0)
        return;
    flush();
    ::close(fd_);
    fd_ = -1;
}

// Appends one line at the current depth. At depth 2 a line of 10 characters takes 4 + 10 + 1 = 15
// bytes; a negative depth counts as 0, which keeps the unsigned conversion from giving a huge
// indent.
void Tracer::write(std::string_view line) {
    if (fd_ < 0 || failed_)
        return;
    const std::size_t indent = 2 * static_cast<std::size_t>(std::max(depth_, 0));
    const std::size_t total = indent + line.size() + 1;
    if (total > kBufferSize - static_cast<std::size_t>(committed_))
        flush();
    // The flush just above may have failed, and then this line is dropped as well.
    if (failed_)
        return;
    // Such a line also failed the room check above, so the buffer has been flushed and writing
    // directly keeps the lines in order.
    if (total > kBufferSize) {
        write_directly(indent, line);
        return;
    }
    // The whole line is in place before the count that makes it visible to
    // a signal handler: it sees the line complete or not at all.
    char* at = buffer_ + committed_;
    std::memset(at, ' ', indent);
    std::memcpy(at + indent, line.data(), line.size());
    at[indent + line.size()] = '\n';
    std::atomic_signal_fence(std::memory_order_release);
    committed_ = static_cast<std::sig_atomic_t>(committed_ + static_cast<std::sig_atomic_t>(total));
}

void Tracer::write_directly(std::size_t indent, std::string_view line) {
    std::string whole(indent, ' ');
    whole.append(line);
    whole.push_back('\n');
    const sigset_t ending = ending_signals();
    sigset_t saved;
    // An ending signal waits until the whole line is out, so its handler cannot cut the line
    // short.
    pthread_sigmask(SIG_BLOCK, &ending, &saved);
    errno = 0;
    const bool ok = write_out(whole.data(), whole.size());
    // Taken before the mask is restored, which could let a handler run and change errno. EIO
    // stands in when write returned 0 and set no reason.
    const int error_number = errno ? errno : EIO;
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    if (!ok)
        report_failure(error_number);
}

// Loops over partial writes: if 60 of 100 bytes are taken, the next round offers the other 40. A
// result of 0 counts as failure, so the loop cannot spin. The signal handler calls this too, so it
// must stay limited to async-signal-safe calls.
bool Tracer::write_out(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void Tracer::flush() {
    if (fd_ < 0 || committed_ == 0)
        return;
    const sigset_t ending = ending_signals();
    sigset_t saved;
    pthread_sigmask(SIG_BLOCK, &ending, &saved);
    errno = 0;
    const bool ok = write_out(buffer_, static_cast<std::size_t>(committed_));
    const int error_number = errno ? errno : EIO;
    // Reset while the signals are still blocked, otherwise a handler could write the same lines
    // again. The buffer is emptied after a failure too.
    committed_ = 0;
    // Restores the caller's mask instead of unblocking, so signals blocked earlier stay blocked.
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    if (!ok && !failed_)
        report_failure(error_number);
}

void Tracer::report_failure(int error_number) {
    failed_ = true;
    std::string line = "cannot write the trace to ";
    line += message_quote(path_) + ": " + std::strerror(error_number) +
            "; the trace is incomplete, so the exit status will be 2";
    report(line);
}

void Tracer::flush_from_signal_handler() noexcept {
    if (fd_ < 0 || failed_)
        return;
    const auto size = static_cast<std::size_t>(committed_);
    // Pairs with the release fence in write(): the count is read first, then the bytes it covers.
    std::atomic_signal_fence(std::memory_order_acquire);
    if (!write_out(buffer_, size))
        report("cannot write the trace; it is incomplete");
    committed_ = 0;
}

std::string trace_hex32(std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", value);
    return buf;
}

std::string trace_hex16(std::uint16_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04x", value);
    return buf;
}

std::string trace_string(const char* text) {
    if (!text)
        return "NULL";
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        // Through unsigned char a byte such as 0xE9 prints as \xe9; a negative char would be
        // sign-extended into a longer number.
        const auto c = static_cast<unsigned char>(*p);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    return out + "\"";
}

std::string trace_rect(const RECTL& r) {
    return '{' + std::to_string(r.xLeft) + ", " + std::to_string(r.yBottom) + ", " +
           std::to_string(r.xRight) + ", " + std::to_string(r.yTop) + "}";
}

std::uint32_t trace_procedure_address(PFNWP proc) {
    const auto addr = reinterpret_cast<std::uintptr_t>(proc);
    Dl_info info{};
    if (proc && dladdr(reinterpret_cast<void*>(addr), &info) && info.dli_fbase) {
        // The offset does not depend on where the module was loaded: base 0x55550000 and address
        // 0x55551234 give 0x1234. Without a known module the low 32 bits of the address itself are
        // used, and a null procedure gives 0.
        return static_cast<std::uint32_t>(addr - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    }
    return static_cast<std::uint32_t>(addr);
}

// dladdr reports the nearest symbol at or below an address, so the name is used only if the symbol
// starts exactly at proc; otherwise an unexported procedure would carry a neighbour's name.
std::string trace_procedure_name(PFNWP proc) {
    Dl_info info{};
    if (proc && dladdr(reinterpret_cast<void*>(proc), &info) && info.dli_sname &&
        reinterpret_cast<void*>(proc) == info.dli_saddr) {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), &std::free);
        // Names that are not C++ mangled fail to demangle and are used as they are. The parameter
        // list is then cut off, so "MyProc(int)" becomes "MyProc".
        std::string name = status == 0 && demangled ? demangled.get() : info.dli_sname;
        if (auto paren = name.find('('); paren != std::string::npos)
            name.resize(paren);
        return name;
    }
    return "WindowProc@" + trace_hex32(trace_procedure_address(proc));
}

}  // namespace vwm
