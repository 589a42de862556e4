#include "core/tracer.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace vwm {

Tracer& Tracer::instance() {
    static Tracer tracer;
    return tracer;
}

bool Tracer::open(const std::string& path, std::string* error) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        if (error)
            *error = "cannot open trace file '" + path + "' for writing";
        return false;
    }
    return true;
}

void Tracer::close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

void Tracer::write(std::string_view line) {
    if (!file_)
        return;
    for (int i = 0; i < depth_; ++i)
        std::fputs("  ", file_);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
}

void Tracer::flush() {
    if (file_)
        std::fflush(file_);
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
    return "{" + std::to_string(r.xLeft) + ", " + std::to_string(r.yBottom) + ", " +
           std::to_string(r.xRight) + ", " + std::to_string(r.yTop) + "}";
}

std::uint32_t trace_procedure_address(PFNWP proc) {
    const auto addr = reinterpret_cast<std::uintptr_t>(proc);
    Dl_info info{};
    if (proc && dladdr(reinterpret_cast<void*>(addr), &info) && info.dli_fbase) {
        return static_cast<std::uint32_t>(addr - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    }
    return static_cast<std::uint32_t>(addr);
}

std::string trace_procedure_name(PFNWP proc) {
    Dl_info info{};
    if (proc && dladdr(reinterpret_cast<void*>(proc), &info) && info.dli_sname &&
        reinterpret_cast<void*>(proc) == info.dli_saddr) {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), &std::free);
        std::string name = status == 0 && demangled ? demangled.get() : info.dli_sname;
        if (auto paren = name.find('('); paren != std::string::npos)
            name.resize(paren);
        return name;
    }
    return "WindowProc@" + trace_hex32(trace_procedure_address(proc));
}

}  // namespace vwm
