#include "StopRequest.h"
#include <csignal>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

// The first signal is the one the run says it was stopped by: a TERM that a script sends on
// after the terminal's Ctrl-C reached the program too does not take its place.
extern "C" void RecordStopSignal(int signal) {
    if (stopSignal == 0) stopSignal = signal;
}

// A hang-up (the terminal closed, or kill -HUP) asks for a stop as Ctrl-C and TERM do: the run
// ends where it says so, not in the middle of a write.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void StopRequest::Install() {
    struct sigaction action {};
    action.sa_handler = RecordStopSignal;
    sigemptyset(&action.sa_mask);
    // Back to the default after the first: a second Ctrl-C is not kept waiting. A write that
    // the signal breaks into goes on rather than failing.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

bool StopRequest::LastLook() {
    // The default first, then the look: a signal before the default is recorded and seen here,
    // one after it ends the program.
    for (const int signal : kStopSignals) std::signal(signal, SIG_DFL);
    return Requested();
}

bool StopRequest::Requested() { return stopSignal != 0; }

int StopRequest::Signal() { return stopSignal; }

int StopRequest::ExitCode() { return 128 + stopSignal; }
