// qor_process_guard SOCKET -- PROGRAM ARGUMENT…
// Runs the program for a test (OwnedProcess) so that nothing it starts outlives the test: the
// program runs in a process group of its own, and every process it leaves parentless becomes this
// guard's child (a child subreaper). When the program ends, or when standard input reaches its end
// (the test closed it, or died, by whatever signal), the guard kills the program's group, reaps
// every process of it, removes SOCKET (empty: none) if the program left it with nothing listening,
// and exits as the program did. Its own session keeps a terminal's and a run's signals off it:
// it ends when the test does. TERM, INT or HUP (a stopped run ends its programs so) end it the
// same way, clean-up first, and it then ends by that signal: the socket is not left behind
// because the guard was ended before the program.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Removes the socket when it is this user's and nothing listens on it any more.
void RemoveDeadSocket(const char* path) {
    const size_t length = std::strlen(path);
    struct stat status {};
    if (length == 0 || length >= sizeof(sockaddr_un::sun_path) || ::lstat(path, &status) != 0 ||
        !S_ISSOCK(status.st_mode) || status.st_uid != ::getuid())
        return;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path, length);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return;
    const bool refused =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
    ::close(probe);
    if (refused) ::unlink(path);
}

struct Program {
    pid_t pid = 0;
    int status = 0;
    bool ended = false;
};

// Reaps the children that have ended, or every child, waiting for each, when `all`.
void Reap(Program& program, bool all) {
    for (;;) {
        int status = 0;
        const pid_t child = ::waitpid(-1, &status, all ? 0 : WNOHANG);
        if (child > 0 && child == program.pid) {
            program.status = status;
            program.ended = true;
        }
        if (child == 0 || (child < 0 && errno != EINTR)) return;
    }
}

[[noreturn]] void ExitBy(int signal) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    std::signal(signal, SIG_DFL);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), signal);
    ::_exit(128 + signal);
}

[[noreturn]] void ExitAs(const Program& program) {
    if (!program.ended) ::_exit(127);
    if (WIFSIGNALED(program.status)) ExitBy(WTERMSIG(program.status));
    ::_exit(WEXITSTATUS(program.status));
}

void WakeOnChild(int) {}

// The signals by which a run that is stopped ends its programs, the guard among them.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kStopCount = sizeof kStopSignals / sizeof kStopSignals[0];

volatile sig_atomic_t stopSignal = 0;
void WakeOnStop(int signal) { stopSignal = signal; }

// The program, in a group of its own, with an empty standard input, and the signals' handling the
// guard was started with.
[[noreturn]] void Execute(char** command, const sigset_t& mask, const struct sigaction (&started)[kStopCount]) {
    std::signal(SIGCHLD, SIG_DFL);
    for (size_t i = 0; i < kStopCount; ++i) ::sigaction(kStopSignals[i], &started[i], nullptr);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    ::setpgid(0, 0);
    const int empty = ::open("/dev/null", O_RDONLY);
    if (empty > 0) {
        ::dup2(empty, STDIN_FILENO);
        ::close(empty);
    }
    ::execvp(command[0], command);
    std::fprintf(stderr, "qor_process_guard: %s: %s\n", command[0], std::strerror(errno));
    ::_exit(127);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "Usage: qor_process_guard SOCKET -- PROGRAM [ARGUMENT…]\n");
        return 2;
    }
    ::setsid();
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // SIGCHLD and the stopping signals reach the guard only while it waits, so that an end is never
    // missed and a stop never cuts its clean-up short. The program gets the signals as they were.
    sigset_t awaited, mask;
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGCHLD);
    for (const int signal : kStopSignals) sigaddset(&awaited, signal);
    ::sigprocmask(SIG_BLOCK, &awaited, &mask);
    struct sigaction wake {};
    wake.sa_handler = WakeOnChild;
    ::sigaction(SIGCHLD, &wake, nullptr);
    struct sigaction stop {};
    stop.sa_handler = WakeOnStop;
    struct sigaction started[kStopCount] {};
    for (size_t i = 0; i < kStopCount; ++i) ::sigaction(kStopSignals[i], &stop, &started[i]);
    Program program;
    program.pid = ::fork();
    if (program.pid == 0) Execute(argv + 3, mask, started);
    if (program.pid < 0) {
        std::perror("qor_process_guard: fork");
        return 127;
    }
    ::setpgid(program.pid, program.pid);  // also here: the group must exist before any kill of it
    sigset_t waiting = mask;
    sigdelset(&waiting, SIGCHLD);
    for (const int signal : kStopSignals) sigdelset(&waiting, signal);
    for (;;) {
        Reap(program, false);
        if (program.ended || stopSignal != 0) break;
        pollfd test {STDIN_FILENO, POLLIN, 0};
        if (::ppoll(&test, 1, nullptr, &waiting) > 0) break;
    }
    ::kill(-program.pid, SIGKILL);
    Reap(program, true);
    RemoveDeadSocket(argv[1]);
    if (stopSignal != 0) ExitBy(stopSignal);
    ExitAs(program);
}
