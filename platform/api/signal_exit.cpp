#include "api/signal_exit.h"

#include <unistd.h>

#include <csignal>

#include "core/tracer.h"

namespace vwm {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

Tracer* g_tracer = nullptr;  // set before any handler is installed

void end_on_signal(int signal_number) {
    if (g_tracer)
        g_tracer->flush_from_signal_handler();
    _exit(128 + signal_number);
}

}  // namespace

void install_signal_exit() {
    g_tracer = &Tracer::instance();
    struct sigaction action {};
    action.sa_handler = end_on_signal;
    // One ending signal at a time: a second one waits for the first's _exit.
    sigemptyset(&action.sa_mask);
    for (int s : kEndingSignals)
        sigaddset(&action.sa_mask, s);
    for (int s : kEndingSignals) {
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        sigaction(s, &action, nullptr);
    }
}

}  // namespace vwm
