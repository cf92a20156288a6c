/*
 * Runs a test's checks without superuser rights. An ordinary user runs them in place; for the
 * superuser a forked child hands over the folder, drops its rights for good and runs them, because
 * the test process itself could not get its rights back. Only the child's exit code comes back,
 * and AsOrdinaryUser turns it into a pass, a failure or a skip.
 */
#include "OrdinaryUser.h"
#include "ScriptedUi.h"
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qor::test {
namespace {

// Exit codes of the child process.
constexpr int kPassed = 0;
constexpr int kFailed = 1;
// Kept apart from kFailed so that the parent can skip the test instead of failing it.
constexpr int kCannotBecomeUser = 77;

// The initial ids serve where the system has no account named "nobody".
struct Account {
    uid_t uid = 65534;
    gid_t gid = 65534;
};

Account Nobody() {
    Account account;
    if (const passwd* entry = ::getpwnam("nobody")) {
        account.uid = entry->pw_uid;
        account.gid = entry->pw_gid;
    }
    return account;
}

bool HandOver(const QString& folder, const Account& account) {
    auto chown = [&](const QString& path) {
        // lchown changes a symbolic link itself, so a target outside the folder keeps its owner.
        return ::lchown(QFile::encodeName(path).constData(), account.uid, account.gid) == 0;
    };
    bool ok = chown(folder);
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) ok = chown(entries.next()) && ok;
    return ok;
}

bool BecomeUser(const Account& account) {
    // The order matters: changing the groups needs the rights that setuid gives up, so setuid
    // comes last.
    return ::setgroups(0, nullptr) == 0 && ::setgid(account.gid) == 0 && ::setuid(account.uid) == 0
           && ::geteuid() == account.uid;
}

// Runs in the child: the verdict on the checks, as the script listener would give it.
int RunChecks(const QString& folder, const std::function<void()>& checks) {
    const Account nobody = Nobody();
    if (!HandOver(folder, nobody) || !BecomeUser(nobody)) return kCannotBecomeUser;
    // Owning the folder is not enough: a parent folder closed to this user still makes it
    // unreachable.
    if (::access(QFile::encodeName(folder).constData(), R_OK | W_OK | X_OK) != 0)
        return kCannotBecomeUser;
    checks();
    // The script's state in the child is a copy that vanishes with it, so unmet expectations must
    // be reported here.
    for (const QString& pending : Script().PendingExpectations())
        ADD_FAILURE() << "scripted dialog never shown: " << pending.toStdString();
    return ::testing::Test::HasFailure() ? kFailed : kPassed;
}

}  // namespace

void AsOrdinaryUser(const QString& folder, const std::function<void()>& checks) {
    if (::geteuid() != 0) {
        checks();
        return;
    }
    // Output still buffered at the fork would be printed by both processes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "cannot start a process for the ordinary user's checks";
        return;
    }
    if (child == 0) {
        const int code = RunChecks(folder, checks);
        // _exit does not flush the streams, and the failure messages would be lost.
        std::fflush(nullptr);
        ::_exit(code);  // no destructors: the temporary folders belong to the parent
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotBecomeUser)
        GTEST_SKIP() << "cannot run as the user nobody with " << folder.toStdString();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kPassed)
        << "the ordinary user's checks failed (see above); wait status " << status;
}

}  // namespace qor::test
