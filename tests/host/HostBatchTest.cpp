// The sample host run as a user runs it: twice in batch mode on one data folder. The first run
// makes the installation, the demo user, the data folder and the dictionary; the second finds
// them all and logs on with the password the first one kept.
#include "tests/support/TempFolder.h"
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int exitCode = -1;
    QString output;
};

HostRun RunHost(const QString& dataFolder, const QStringList& more = {}) {
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("adsini_path");
    environment.remove("ADSINI_PATH");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(QORHOST_PROGRAM), QStringList{"--batch", "--data", dataFolder} + more);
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

// A case from intake to bookkeeping, twice on one folder: the second case takes the next number
// of the at-need series and posts only its own transactions.
TEST(HostBatch, EachCaseRunEntersTheNextCaseAndPostsItsOwnExport) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    const QDate today = QDate::currentDate();
    const QString year = QString::number(today.year());
    const QStringList figures{
        "Transaction SS-01 Professional services: 2500.00", "Transaction PY-01 Payment, thank you: -1000.00",
        // GA: 5 % on services and casket, 2 % on services alone.
        "Sales tax: TX-01 215.00, TX-02 50.00; taxable 1800.00 + 0.00 + 2500.00 (both)",
        "Totals: contract 4760.00, services 2500.00, merchandise 1800.00, cash advances 195.00, tax 265.00, "
        "payments -1000.00, balance 3760.00",
        "Receivables: original charge 4760.00, current balance 3760.00, last payment -1000.00",
        "Bookkeeping export: 14 lines"};
    QByteArray golden;
    {
        QFile file(QStringLiteral(QOR_TEST_DATA "/host/golden/case-export.csv"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        golden = file.readAll();
    }
    for (const int number : {1, 2}) {
        SCOPED_TRACE(number);
        const HostRun run = RunHost(data, {"--case"});
        const QString caseNo = year + QString("-%1").arg(number, 4, 10, QChar('0'));
        const QString exportFile = data + "/Export/books-" + caseNo + ".csv";
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("Funeral case: " + caseNo + " (at-need series)\n")) << run.output.toStdString();
        // The home's set-up is made by the first run and found by the second.
        const QString added = number == 1 ? "6" : "0";
        EXPECT_TRUE(run.output.contains("Sale codes: " + added + " added; bookkeeping translations for location 1: " +
                                        added + " added"))
            << run.output.toStdString();
        for (const QString& expected : figures)
            EXPECT_TRUE(run.output.contains(expected)) << expected.toStdString() << "\n" << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(exportFile + "\nbatch run finished")) << run.output.toStdString();

        QFile file(exportFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray lines = file.readAll();
        lines.replace(today.toString("MM/dd/yy").toLatin1(), "DATE").replace(caseNo.toLatin1(), "CASENO");
        EXPECT_EQ(lines.toStdString(), golden.toStdString());
    }
}

}  // namespace
