#include "StopRequest.h"
#include <csignal>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void RecordStopSignal(int signal) { stopSignal = signal; }

}  // namespace

void StopRequest::Install() {
    struct sigaction action {};
    action.sa_handler = RecordStopSignal;
    sigemptyset(&action.sa_mask);
    // Back to the default after the first: a second Ctrl-C is not kept waiting. A write that
    // the signal breaks into goes on rather than failing.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequest::Requested() { return stopSignal != 0; }

int StopRequest::Signal() { return stopSignal; }

int StopRequest::ExitCode() { return 128 + stopSignal; }
