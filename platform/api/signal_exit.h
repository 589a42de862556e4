// SIGINT, SIGTERM and SIGHUP end the process with the conventional status
// 128 + N, after the trace lines buffered so far are written out. The
// handler does only async-signal-safe work: the trace's own write(2) of its
// complete lines (see Tracer::flush_from_signal_handler), then _exit.
#pragma once

namespace vwm {

// A signal that the process inherited as ignored (nohup) stays ignored.
void install_signal_exit();

}  // namespace vwm
