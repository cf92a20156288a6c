// A program a test starts ends with everything it started: when it ends by itself, when the test
// gives up on it, and when the test process dies. The stand-in for a word processor's launcher
// starts a child that would run on, records both, and either returns or waits.
#include "support/LiveProcesses.h"
#include "support/OwnedProcess.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

using qor::test::LiveProcessesInGroup;
using qor::test::OwnedProcess;
using qor::test::WaitUntil;

constexpr char kChildFolder[] = "QOR_OWNED_PROCESS_CHILD_FOLDER";

// Starts a child that sleeps, writes "<own id> <child's id>" into the file once both run, then
// either returns at once or waits for its child.
QStringList StandIn(const QString& record, bool returns) {
    const QString script = QStringLiteral("sleep 100000 & echo $$ $! > \"$1.part\" && mv \"$1.part\" \"$1\"") +
                           (returns ? QString() : QStringLiteral("; wait"));
    return {QStringLiteral("-c"), script, QStringLiteral("sh"), record};
}

// The stand-in's process id, which is also its group's, once it has recorded it.
pid_t StandInGroup(const QString& record) {
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(record); })) << "the stand-in never ran";
    QFile file(record);
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toInt() : 0;
}

class OwnedProcessTest : public ::testing::Test {
protected:
    QTemporaryDir folder_;
    const QString record_ = folder_.filePath(QStringLiteral("ids"));
};

TEST_F(OwnedProcessTest, WhatTheProgramLeftRunningEndsWithIt) {
    OwnedProcess program;
    ASSERT_TRUE(program.Start(QStringLiteral("/bin/sh"), StandIn(record_, true)));
    ASSERT_TRUE(program.Finish(std::chrono::minutes(2))) << program.Error().toStdString();
    EXPECT_EQ(program.ExitCode(), 0);
    const pid_t group = StandInGroup(record_);
    ASSERT_GT(group, 0);
    EXPECT_TRUE(LiveProcessesInGroup(group).empty());
}

TEST_F(OwnedProcessTest, AProgramGivenUpOnEndsWithWhatItStarted) {
    OwnedProcess program;
    ASSERT_TRUE(program.Start(QStringLiteral("/bin/sh"), StandIn(record_, false)));
    const pid_t group = StandInGroup(record_);
    ASSERT_GT(group, 0);
    ASSERT_GE(LiveProcessesInGroup(group).size(), 2u);  // the stand-in and its child, and maybe its mv
    EXPECT_FALSE(program.Finish(std::chrono::milliseconds(0)));
    EXPECT_TRUE(LiveProcessesInGroup(group).empty());
}

// Neither the program nor the process that watches over it holds what the test process has open.
TEST_F(OwnedProcessTest, HoldsNothingTheTestHasOpen) {
    const int inherited = ::open("/dev/null", O_RDONLY);  // without close-on-exec, as a lock is held
    ASSERT_GE(inherited, 3);
    OwnedProcess program;
    ASSERT_TRUE(program.Start(QStringLiteral("/bin/sh"),
                              {QStringLiteral("-c"), QStringLiteral("ls /proc/$$/fd; echo $$ > \"$1\"; sleep 100000"),
                               QStringLiteral("sh"), record_}));
    const pid_t group = StandInGroup(record_);
    const auto members = LiveProcessesInGroup(group);
    ASSERT_FALSE(members.empty());
    // The guard leads the program's session and holds its standard input, output and error alone.
    const QDir guardHolds(QStringLiteral("/proc/%1/fd").arg(members.front().session));
    EXPECT_EQ(guardHolds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).join(' ').toStdString(),
              "0 1 2");
    ASSERT_TRUE(program.Stop());
    ::close(inherited);
    EXPECT_EQ(program.StandardOutput().toStdString(), "0\n1\n2\n");
}

// Started by a copy of the test program, which the test then stops.
TEST(OwnedProcessChild, StartsAStandInAndWaits) {
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as a child process only";
    OwnedProcess program;
    ASSERT_TRUE(program.Start(QStringLiteral("/bin/sh"), StandIn(QDir(folder).filePath("ids"), false)));
    program.Finish(std::chrono::hours(1));
}

class OwnedProcessTestDies : public OwnedProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(OwnedProcessTestDies, AndWhatItStartedEnds) {
    QProcess test;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildFolder, folder_.path());
    test.setProcessEnvironment(environment);
    test.setProcessChannelMode(QProcess::MergedChannels);
    test.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=OwnedProcessChild.StartsAStandInAndWaits"});
    const pid_t group = StandInGroup(record_);
    ASSERT_GT(group, 0);
    ::kill(static_cast<pid_t>(test.processId()), GetParam());
    ASSERT_TRUE(test.waitForFinished(-1));
    EXPECT_EQ(test.exitStatus(), QProcess::CrashExit) << test.readAll().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return LiveProcessesInGroup(group).empty(); }));
}

INSTANTIATE_TEST_SUITE_P(BySignal, OwnedProcessTestDies, ::testing::Values(SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : "Kill");
                         });

}  // namespace
