#pragma once
// The processes running on this machine as /proc shows them, for tests that check what a program
// left running; and a wait for a state that another process brings about.
#include <QByteArray>
#include <chrono>
#include <functional>
#include <sys/types.h>
#include <vector>

namespace qor::test {

struct LiveProcess {
    pid_t pid = 0;
    pid_t group = 0;
    pid_t session = 0;
    QByteArray commandLine;  // the arguments, each followed by a zero byte
};

// Every process that has not ended; one that has ended but is not reaped yet holds nothing and
// is left out.
std::vector<LiveProcess> LiveProcesses();

// The live processes of a process group.
std::vector<LiveProcess> LiveProcessesInGroup(pid_t group);

// Checks the state until it holds, for at most `limit` (which only keeps a broken test from
// hanging); true when it held.
bool WaitUntil(const std::function<bool()>& state, std::chrono::milliseconds limit = std::chrono::minutes(2));

}  // namespace qor::test
