#pragma once
// Ctrl-C (SIGINT), a polite kill (SIGTERM) and a hang-up (SIGHUP) during a batch run. The signal only records the
// request; the run looks at it between its steps and stops where nothing is left half done.
// A second signal ends the program at once, as it would without the handlers: what was not
// committed then is rolled back by the database.
class StopRequest {
public:
    static void Install();
    static bool Requested();
    // The run's last look at the request, once its work is done or stopped: from here on a stop
    // signal ends the program at once, by the signal, as it would without the handlers, so that
    // none can come between this look and the exit unseen. Whether one came before.
    static bool LastLook();
    // The signal that asked first, 0 when none did.
    static int Signal();
    // The exit code of a run stopped by a signal: 128 + its number, as a shell reports it.
    static int ExitCode();
};
