// The sample host run as a user runs it: twice in batch mode on one data folder. The first run
// makes the installation, the demo user, the data folder and the dictionary; the second finds
// them all and logs on with the password the first one kept.
#include "tests/support/TempFolder.h"
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int exitCode = -1;
    QString output;
};

HostRun RunHost(const QString& dataFolder) {
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("adsini_path");
    environment.remove("ADSINI_PATH");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(QORHOST_PROGRAM), {"--batch", "--data", dataFolder});
    host.closeWriteChannel();
    if (!host.waitForFinished(-1)) return {};
    HostRun run;
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.output = QString::fromUtf8(host.readAllStandardOutput());
    return run;
}

TEST(HostBatch, SecondRunFindsWhatTheFirstMade) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");

    const HostRun first = RunHost(data);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    for (const QString& expected : QStringList{"Installation made: " + data, "Demo user: Demo, password: ", "Logged on as Demo.user",
          "Checking Main Data Directory", data + "/Bin/data created", "Main Data Directory passed",
          "\tQor Data Dictionary - " + data + "/Bin/data/qor.add - Passed", "Copying clipart files",
          "Local Data: " + data + "/Data ok", "Start-up checks passed: what was missing has been made",
          "Tables of the dictionary: ", "\tPerson: 0 records", "batch run finished"})
        EXPECT_TRUE(first.output.contains(expected)) << expected.toStdString() << "\n" << first.output.toStdString();
    // The demo password is kept for its owner alone.
    EXPECT_EQ(QFile::permissions(data + "/demo-password"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                                QFile::WriteUser);
    EXPECT_TRUE(QFile::exists(data + "/Data/Clipart/Dove.png"));

    const HostRun second = RunHost(data);
    ASSERT_EQ(second.exitCode, 0) << second.output.toStdString();
    for (const QString& expected : QStringList{"Installation in place: " + data, "Demo user: Demo (password in " + data + "/demo-password)",
          "Logged on as Demo.user", "Start-up checks passed: everything was in place", "\tPerson: 0 records",
          "batch run finished"})
        EXPECT_TRUE(second.output.contains(expected)) << expected.toStdString() << "\n" << second.output.toStdString();
    for (const QString& unexpected : QStringList{"password: ", " created", "Copying clipart files"})
        EXPECT_FALSE(second.output.contains(unexpected)) << unexpected.toStdString();

    // The logon is the form's own password check: a wrong password is refused.
    QFile file(data + "/demo-password");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not the password\n");
    file.close();
    const HostRun refused = RunHost(data);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.output.contains("Invalid Password")) << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains("Start-up checks")) << refused.output.toStdString();
}

}  // namespace
