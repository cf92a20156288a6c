// The sample host run as a user runs it: in batch mode on one data folder. The first run makes
// the installation, the demo user, the data folder and the dictionary; later runs find them all
// and log on with the password the first one kept.
#include "platform/db/Database.h"
#include "platform/db/TableFiles.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/TIniFile.h"
#include "tests/support/DatabaseContents.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestServer.h"
#include <QDate>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <csignal>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <functional>
#include <algorithm>
#include <map>
#include <optional>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

struct HostRun {
    int exitCode = -1;
    // As a shell reports it: the exit code, or 128 + the signal that ended the program.
    int shellStatus = -1;
    QString output;
    QString errors;
};

// The host's environment: no alias file from outside, and a display or none.
QProcessEnvironment HostEnvironment(bool display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The server's password file and CA reach the host only through its Security.ini.
    for (const char* name : {"adsini_path", "ADSINI_PATH", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                             "PGPASSFILE", "PGSSLROOTCERT"})
        environment.remove(name);
    if (display) environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

// Runs the host with the arguments; onLine sees each line of its output as it comes, with the
// process, so that it can signal it at a given moment.
HostRun RunHostWith(const QStringList& arguments, bool display = true,
                    const std::function<void(const QString&, QProcess&)>& onLine = {}) {
    QProcess host;
    host.setProcessEnvironment(HostEnvironment(display));
    host.start(QStringLiteral(QORHOST_PROGRAM), arguments);
    host.closeWriteChannel();
    HostRun run;
    while (host.state() != QProcess::NotRunning && (host.waitForReadyRead(-1) || host.bytesAvailable() > 0)) {
        while (host.canReadLine()) {
            const QString line = QString::fromUtf8(host.readLine());
            run.output += line;
            if (onLine) onLine(line.chopped(1), host);
        }
    }
    host.waitForFinished(-1);
    run.output += QString::fromUtf8(host.readAllStandardOutput());
    run.errors = QString::fromUtf8(host.readAllStandardError());
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    // (QProcess gives a program a signal ended the signal's number as its exit code.)
    run.shellStatus = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : 128 + host.exitCode();
    return run;
}

HostRun RunHost(const QString& dataFolder, const QStringList& more = {}) {
    return RunHostWith(QStringList{"--batch", "--data", dataFolder} + more);
}

QString Dictionary(const QString& dataFolder) { return dataFolder + "/Bin/data/qor.add"; }

TEST(HostBatch, SecondRunFindsWhatTheFirstMade) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");

    const HostRun first = RunHost(data);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    for (const QString& expected : QStringList{"Installation made: " + data, "Demo user: Demo, password: ", "Logged on as Demo",
          "Data dictionary: " + data + "/Bin/data/qor.add", "Checking Main Data Directory", "Main Data Directory passed",
          "\tQor Data Dictionary - " + data + "/Bin/data/qor.add - Passed", "Copying clipart files",
          "Local Data: " + data + "/Data ok", "Start-up checks passed; made or copied: " + data + "/Data/Docs, " + data + "/Data/Clipart, " + data + "/Data/Vespra\n",
          "Tables of the dictionary: ", "\tPerson: 0 records", "batch run finished"})
        EXPECT_TRUE(first.output.contains(expected)) << expected.toStdString() << "\n" << first.output.toStdString();
    // What the installation has just made is not looked for again as if it were lost; the user
    // is named as the user knows it, not by its file.
    for (const QString& unexpected : QStringList{"not found", "Not Found", "Logged on as Demo.user"})
        EXPECT_FALSE(first.output.contains(unexpected)) << unexpected.toStdString() << "\n" << first.output.toStdString();
    // The demo password is kept for its owner alone.
    EXPECT_EQ(QFile::permissions(data + "/demo-password"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                                QFile::WriteUser);
    EXPECT_TRUE(QFile::exists(data + "/Data/Clipart/Dove.png"));
    // Every file the host ships is installed as it stands in its source folder (one left out of
    // the program's resources would be missing here).
    const QString shipped = QStringLiteral(QOR_TEST_DATA "/../samples/qorhost/install");
    QDirIterator shippedFiles(shipped, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(shippedFiles.hasNext()) << shipped.toStdString();
    while (shippedFiles.hasNext()) {
        QFile source(shippedFiles.next());
        QFile installed(data + "/" + QDir(shipped).relativeFilePath(source.fileName()));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_TRUE(installed.open(QIODevice::ReadOnly) && installed.readAll() == source.readAll())
            << installed.fileName().toStdString();
    }

    // Outside a desktop session (a root shell, ssh) there is no runtime folder, and Qt says nothing
    // about it.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const HostRun second = RunHost(data);
    qputenv("XDG_RUNTIME_DIR", runtime);
    ASSERT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_FALSE(second.errors.contains("XDG_RUNTIME_DIR")) << second.errors.toStdString();
    for (const QString& expected : QStringList{"Installation in place: " + data, "Demo user: Demo (password in " + data + "/demo-password)",
          "Logged on as Demo",
          "Start-up checks passed: the aliases, the data folders and the data dictionary were in place\n",
          "\tPerson: 0 records",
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

// Each entry below the data folder with its mode (type bits included), links not followed.
std::map<QString, mode_t> ModesBelow(const QString& folder) {
    std::map<QString, mode_t> modes;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0) modes[path] = status.st_mode;
    }
    return modes;
}

// The data folder holds the installation's secret and people's data (user files, the case's
// documents and export): a folder the host makes is its user's alone, and no other account may
// read or enter anything in it. A folder shut to others and shared with its group on purpose
// shares what the run makes with that group, and still with nobody else.
// A posting run of this workstation stopped before its marks were committed (the program
// killed): its journal, in the workstation's own state folder, names its hidden file beside the
// target. The host's next start settles it: the file goes, and the start says so.
TEST(HostBatch, TheStartSettlesAPostingRunThatStopped) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    ASSERT_EQ(RunHost(data).exitCode, 0);
    const QString database = qor::db::Database::Open(Dictionary(data), false)->FilePath();
    const QString token = "0123456789abcdef0123456789abcdef";
    const QString target = data + "/Data/Export/books.csv";
    const QString hidden = data + "/Data/Export/.books.csv." + token;
    const QString journal = qor::UserStateFolder() + "/posting-runs/" + token + ".posting";
    ASSERT_TRUE(QDir().mkpath(data + "/Data/Export") && QDir().mkpath(qor::UserStateFolder() + "/posting-runs"));
    ASSERT_TRUE(qor::WriteFileWhole(hidden, "1,03/01/26,10,2026-0001,\"Service\",1100,2500.00\r\n"));
    // As the run writes it (records/PostingExport.cpp).
    ASSERT_TRUE(qor::WriteFileWhole(journal, QJsonDocument(QJsonObject{{"token", token}, {"database", database},
                                                                       {"table", "anxactions"}, {"target", target},
                                                                       {"temp", hidden}, {"replaces", false}})
                                                 .toJson()));
    const HostRun run = RunHost(data);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("An earlier posting run into " + target +
                                    " stopped before its lines were marked posted: its posting file was not put in place."))
        << run.output.toStdString();
    EXPECT_FALSE(QFile::exists(hidden));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(journal));
}

TEST(HostBatch, WhatTheRunMakesIsItsUsersOrItsGroupsAloneNeverOthers) {
    qor::test::TempFolder temp;
    const QString fresh = temp.File("fresh/demo");
    ASSERT_EQ(RunHost(fresh, {"--case"}).exitCode, 0);
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(temp.File("fresh")).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u) << "a folder made on the way is the user's alone too";
    const std::map<QString, mode_t> made = ModesBelow(fresh);
    for (const char* held : {"Bin/Security.ini", "Bin/data/qor.add", "Data/Demo.user", "Export", "Bin/debug.txt"})
        EXPECT_TRUE(made.count(fresh + "/" + held)) << held;
    EXPECT_TRUE(std::any_of(made.begin(), made.end(), [](const auto& entry) { return entry.first.endsWith(".pdf"); }));
    for (const auto& [path, mode] : made) {
        EXPECT_FALSE(S_ISLNK(mode)) << path.toStdString();
        EXPECT_EQ(mode & (S_IRWXG | S_IRWXO), 0u) << path.toStdString() << std::oct << " mode " << (mode & 07777);
    }

    // Shared with its group by hand, as the server notes show; a folder whose set-group-ID bit
    // does not stay (a group the user is not in) shares all the same.
    const QString shared = temp.File("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
    ASSERT_EQ(RunHost(shared).exitCode, 0);
    const std::map<QString, mode_t> sharedMade = ModesBelow(shared);
    for (const auto& [path, mode] : sharedMade) {
        EXPECT_EQ(mode & S_IRWXO, 0u) << path.toStdString() << std::oct << " mode " << (mode & 07777);
        if (S_ISDIR(mode)) {
            EXPECT_EQ(mode & S_IRWXG, S_IRWXG) << path.toStdString();
        }
    }
    const std::pair<const char*, mode_t> groupModes[] = {
        {"Bin/Security.ini", S_IRGRP}, {"Bin/data/qor.add", S_IRGRP | S_IWGRP}, {"Data/Demo.user", S_IRGRP | S_IWGRP},
        {"demo-password", S_IRGRP}, {"Bin/qor.add", S_IRGRP}, {"Docs/Sample.ltr", S_IRGRP}};
    for (const auto& [file, group] : groupModes) {
        const auto made = sharedMade.find(shared + "/" + file);
        if (made == sharedMade.end()) {
            ADD_FAILURE() << file << " was not made";
        } else {
            EXPECT_EQ(made->second & S_IRWXG, group) << file;
        }
    }
}

// Every mistake on the command line is refused the same way, with or without a display, before
// anything is made.
TEST(HostBatch, UsageErrorsExitTwoWithTheirReason) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    const struct {
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {{"--batch", "--bogus"}, "bogus"},
        {{"--case", "--data", data}, "--case needs --batch"},
        {{"--card", "2026-0001", "--data", data}, "--card needs --batch"},
        {{"--batch", "--data", data, "extra"}, "unexpected argument: extra"},
        {{"--copy-to-server", "a", "--copy-from-server", "b", "--data", data}, "one copy at a time"},
        {{"--copy-to-server", "a", "--batch", "--case", "--data", data}, "--case does not go with a copy"},
        {{"--copy-to-server", "a", "--batch", "--card", "2026-0001", "--data", data}, "--card does not go with a copy"},
        {{"--batch", "--folder", data, "--data", data}, "--folder goes with --copy-to-server or --copy-from-server"},
    };
    for (const auto& c : cases) {
        for (const bool display : {true, false}) {
            SCOPED_TRACE(c.arguments.join(' ').toStdString() + (display ? " with a display" : " without one"));
            const HostRun run = RunHostWith(c.arguments, display);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(run.errors.contains(c.reason)) << run.errors.toStdString();
            EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();
            EXPECT_FALSE(QFileInfo::exists(data));
        }
    }
}

// A dictionary file that is there but unusable stops the run with a reason that names it, and
// keeps every byte it had: nothing is written into it and nothing copied over it.
TEST(HostBatch, AnUnusableDictionaryIsReportedAndLeftAsItIs) {
    const struct {
        const char* name;
        std::function<void(const QString& file)> make;
        const char* reason;
    } cases[] = {
        {"empty file",
         [](const QString& file) {
             QFile out(file);
             EXPECT_TRUE(out.open(QIODevice::WriteOnly));
         },
         " is empty"},
        {"another program's file",
         [](const QString& file) {
             QFile out(file);
             if (out.open(QIODevice::WriteOnly)) out.write(QByteArray("not a database at all, only text\n").repeated(200));
         },
         "Cannot open the database"},
        {"no tables",
         [](const QString& file) { qor::db::Database::Open(file, std::vector<qor::db::TableDef>()); }, " has no tables"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qor::test::TempFolder temp;
        const QString data = temp.File("demo");
        const QString dictionary = Dictionary(data);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(dictionary).path()));
        c.make(dictionary);
        QFile before(dictionary);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        const HostRun run = RunHost(data, {"--case"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.contains(dictionary)) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.reason)) << run.output.toStdString();
        EXPECT_TRUE(run.output.endsWith("batch run failed\n")) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains("Funeral case:")) << run.output.toStdString();
        QFile after(dictionary);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
    }
}

// Every file and folder under the folder, and the folder itself, with the write permission taken
// away (writable false) or given back to all.
void SetWritable(const QString& folder, bool writable) {
    const QFileDevice::Permissions write = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
    QStringList paths{folder};
    QDirIterator all(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (all.hasNext()) paths << all.next();
    for (const QString& path : paths) {
        const QFileDevice::Permissions now = QFile::permissions(path);
        QFile::setPermissions(path, writable ? now | write : now & ~write);
    }
}

// A data folder nobody may write into, or one that cannot be made, stops the run at once with one
// line that names it and the reason, before anything has tried to write there. Root may write
// anywhere, so as root the host runs without the right to pass over a file's permissions: still
// root, so that it reaches its program and libraries wherever the checkout lies, even in a folder
// nobody else may enter.
TEST(HostBatch, AReadOnlyDataFolderIsNamedInOneLine) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    ASSERT_EQ(RunHost(data, {"--case"}).exitCode, 0);
    const QString locked = temp.File("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    struct Case {
        QString folder;
        QString error;
    };
    std::vector<Case> cases = {
        {data, "qorhost: the data folder " + data + " cannot be written (" + data + " is read-only)"},
        {locked + "/srv/qor", "qorhost: cannot create the data folder " + locked + "/srv/qor: Permission denied\n"},
    };
    // Another account's folder, closed to others, is said to be theirs, not read-only.
    if (::geteuid() == 0) {
        const QString other = temp.File("other");
        ASSERT_TRUE(QDir().mkpath(other));
        ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
        ASSERT_TRUE(QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        cases.push_back({other, "qorhost: the data folder " + other + " cannot be written: " + other + " is " +
                                    QFileInfo(other).owner() + "'s; give a folder of your own with --data\n"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        SetWritable(data, false);
        SetWritable(locked, false);
        QProcess host;
        host.setProcessEnvironment(HostEnvironment(true));
        const QStringList arguments{"--batch", "--data", c.folder, "--case"};
        const QString rootRights = "-dac_override,-dac_read_search";
        if (::geteuid() == 0)
            host.start("setpriv", QStringList{"--inh-caps=" + rootRights, "--bounding-set=" + rootRights,
                                              QStringLiteral(QORHOST_PROGRAM)} + arguments);
        else
            host.start(QStringLiteral(QORHOST_PROGRAM), arguments);
        ASSERT_TRUE(host.waitForFinished(-1));
        const QString output = QString::fromUtf8(host.readAllStandardOutput());
        const QString errors = QString::fromUtf8(host.readAllStandardError());
        SetWritable(data, true);
        SetWritable(locked, true);
        EXPECT_EQ(host.exitCode(), 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(c.error)) << errors.toStdString();
        EXPECT_TRUE(output.isEmpty()) << output.toStdString();
    }
}

// ---- Cases from intake to bookkeeping -----------------------------------------------------------

// An amount of the export or the log in cents.
qint64 Cents(const QString& amount) { return qRound64(amount.toDouble() * 100); }

// The figure that follows the label in the output ("current balance 3760.00"), in cents.
qint64 Figure(const QString& output, const QString& label) {
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(label) + " (-?[0-9]+\\.[0-9]{2})").match(output);
    EXPECT_TRUE(match.hasMatch()) << label.toStdString();
    return match.hasMatch() ? Cents(match.captured(1)) : 0;
}

// The export's amounts summed per account: the last two fields of every line.
std::map<QString, qint64> SumsPerAccount(const QByteArray& exported) {
    std::map<QString, qint64> sums;
    for (const QByteArray& line : exported.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 7) continue;
        sums[QString::fromLatin1(fields[fields.size() - 2])] += Cents(QString::fromLatin1(fields.last()));
    }
    return sums;
}

// The export of one case agrees with the case's figures: receivables carry the contract's
// balance, cash the payment, and every income or liability account what was sold on it.
void ExpectExportBalancesTheCase(const QByteArray& exported, const QString& output) {
    const std::map<QString, qint64> sums = SumsPerAccount(exported);
    qint64 total = 0;
    for (const auto& [account, sum] : sums) total += sum;
    EXPECT_EQ(total, 0) << "every debit has its credit";
    const auto sum = [&sums](const char* account) { return sums.count(account) ? sums.at(account) : 0; };
    EXPECT_EQ(sum("1100"), Figure(output, "current balance"));
    EXPECT_EQ(sum("1000"), -Figure(output, "payments"));
    EXPECT_EQ(sum("4000"), -Figure(output, "services"));
    EXPECT_EQ(sum("4100"), -Figure(output, "merchandise"));
    EXPECT_EQ(sum("2100"), -Figure(output, "cash advances"));
    EXPECT_EQ(sum("2200") + sum("2300"), -Figure(output, ", tax"));
}

// The text of a PDF, or of one of its pages (the first is 1), as pdftotext lays it out; empty when
// pdftotext fails.
QString PdfLayoutText(const QString& path, int page = 0) {
    QStringList arguments{"-layout", path, "-"};
    if (page > 0) arguments = QStringList{"-f", QString::number(page), "-l", QString::number(page)} + arguments;
    QProcess pdftotext;
    pdftotext.start("pdftotext", arguments);
    if (!pdftotext.waitForFinished(-1) || pdftotext.exitCode() != 0) return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// True when the PDF's first page is wider than high.
bool PdfIsLandscape(const QString& path) {
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    if (!pdfinfo.waitForFinished(-1)) return false;
    const QRegularExpressionMatch size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))")
                                             .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return size.hasMatch() && size.captured(1).toDouble() > size.captured(2).toDouble();
}

int PdfPageCount(const QString& path) {
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    if (!pdfinfo.waitForFinished(-1)) return -1;
    const QRegularExpressionMatch pages =
        QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The line of a laid-out text that holds the label; empty when none does.
QString LineWith(const QString& text, const QString& label) {
    for (const QString& line : text.split('\n'))
        if (line.contains(label)) return line;
    return QString();
}

// The amount a printed line ends in ("$2,500.00", a credit "-$1,000.00"), in cents; nullopt when
// the line ends in none, and so also when a credit is written in another style.
std::optional<qint64> PrintedCents(const QString& line) {
    const QRegularExpressionMatch amount = QRegularExpression(R"((-?)\$([\d,]+)\.(\d\d)\s*$)").match(line);
    if (!amount.hasMatch()) return std::nullopt;
    const qint64 cents = QString(amount.captured(2)).remove(',').toLongLong() * 100 + amount.captured(3).toLongLong();
    return amount.captured(1).isEmpty() ? cents : -cents;
}

// The index of the first line from `from` on that holds the label; -1 when none does.
int IndexOfLine(const QStringList& lines, const QString& label, int from = 0) {
    for (int i = std::max(from, 0); i < lines.size(); ++i)
        if (lines[i].contains(label)) return i;
    return -1;
}

// What a case run sells, by the group its documents subtotal each line in. The taxes follow from
// the run's Illinois rates: 5 % on the services and the casket, 2 % on the services alone.
struct CaseGroup {
    QString name;
    std::vector<std::pair<QString, qint64>> lines;  // description, cents
};

std::vector<CaseGroup> DemoCaseGroups() {
    const qint64 services = 250000;
    const qint64 casket = 180000;
    return {{"Services", {{"Professional services", services}}},
            {"Merchandise", {{"Casket", casket}}},
            {"Cash advances", {{"Flowers", 15000}, {"Death certificates", 4500}}},
            {"Taxes", {{"Sales tax", (services + casket) * 5 / 100}, {"Local tax", services * 2 / 100}}}};
}

constexpr qint64 kDemoPaymentCents = -100000;

// A printed account of the case adds up as printed and as the case was sold: each line of a group
// above its subtotal and under the group printed before it, each subtotal the sum of its lines,
// then the total of the subtotals under totalLabel, the payment as a credit and the balance.
void ExpectTheCaseAddsUp(const QString& text, const QString& totalLabel) {
    const QStringList lines = text.split('\n');
    const std::vector<CaseGroup> groups = DemoCaseGroups();
    std::vector<int> subtotals;
    for (const CaseGroup& group : groups) subtotals.push_back(IndexOfLine(lines, "Total: " + group.name));
    qint64 total = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE(groups[g].name.toStdString());
        ASSERT_GE(subtotals[g], 0) << text.toStdString();
        int above = -1;
        for (const int other : subtotals)
            if (other < subtotals[g]) above = std::max(above, other);
        qint64 sum = 0;
        for (const auto& [description, cents] : groups[g].lines) {
            const int at = IndexOfLine(lines, description, above + 1);
            ASSERT_TRUE(at > above && at < subtotals[g]) << description.toStdString() << "\n" << text.toStdString();
            EXPECT_EQ(PrintedCents(lines[at]), cents) << lines[at].toStdString();
            sum += cents;
        }
        EXPECT_EQ(PrintedCents(lines[subtotals[g]]), sum) << lines[subtotals[g]].toStdString();
        total += sum;
    }
    // A section the case sells nothing in, which a form prints all the same, comes to nothing.
    const int lastSubtotal = *std::max_element(subtotals.begin(), subtotals.end());
    const int totalAt = IndexOfLine(lines, totalLabel, lastSubtotal + 1);
    ASSERT_GE(totalAt, 0) << text.toStdString();
    for (int i = 0; i < totalAt; ++i) {
        if (!lines[i].trimmed().startsWith("Total: ") || std::count(subtotals.begin(), subtotals.end(), i)) continue;
        EXPECT_EQ(PrintedCents(lines[i]), 0) << lines[i].toStdString();
    }
    EXPECT_EQ(PrintedCents(lines[totalAt]), total) << lines[totalAt].toStdString();
    // Nothing was added after the contract was sold; the payment is the payments' total, and the
    // balance is the total less it.
    if (const int added = IndexOfLine(lines, "Total: Additional charges", totalAt + 1); added >= 0) {
        EXPECT_EQ(PrintedCents(lines[added]), 0) << lines[added].toStdString();
    }
    const int paymentAt = IndexOfLine(lines, "Payment, thank you", totalAt + 1);
    ASSERT_GE(paymentAt, 0) << text.toStdString();
    EXPECT_EQ(PrintedCents(lines[paymentAt]), kDemoPaymentCents) << lines[paymentAt].toStdString();
    const int paymentsAt = IndexOfLine(lines, "Total: Payments", paymentAt + 1);
    ASSERT_GE(paymentsAt, 0) << text.toStdString();
    EXPECT_EQ(PrintedCents(lines[paymentsAt]), kDemoPaymentCents) << lines[paymentsAt].toStdString();
    const int balanceAt = IndexOfLine(lines, "Balance due", paymentsAt + 1);
    ASSERT_GE(balanceAt, 0) << text.toStdString();
    EXPECT_EQ(PrintedCents(lines[balanceAt]), total + kDemoPaymentCents) << lines[balanceAt].toStdString();
}

// A word of a PDF page as pdftotext -bbox places it, in points from the top left.
struct PdfWord {
    QString text;
    QRectF box;
};

struct PdfPage {
    QSizeF size;
    std::vector<PdfWord> words;
};

// One page of a PDF (the first is 1) with its words; an empty page when pdftotext fails.
PdfPage PdfWordsOf(const QString& path, int page = 1) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
    PdfPage result;
    if (!pdftotext.waitForFinished(-1) || pdftotext.exitCode() != 0) return result;
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QRegularExpressionMatch size = QRegularExpression(R"re(<page width="([\d.]+)" height="([\d.]+)")re").match(html);
    if (size.hasMatch()) result.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result.words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return result;
}

// One page rendered by pdftoppm in grey at 72 dots to the inch, so that a pixel is a point.
QImage RenderedPage(const QString& path, int page, const QString& folder) {
    const QString stem = QDir(folder).filePath(QFileInfo(path).completeBaseName() + QString("-%1").arg(page));
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm", {"-r", "72", "-gray", "-png", "-singlefile", "-f", QString::number(page), "-l",
                                QString::number(page), path, stem});
    if (!pdftoppm.waitForFinished(-1) || pdftoppm.exitCode() != 0) return QImage();
    return QImage(stem + ".png");
}

// The share of the pixels inside the box that are light (paper white or a light shading).
double LightShare(const QImage& image, const QRectF& box) {
    const QRect pixels = box.toAlignedRect().intersected(image.rect());
    int light = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) light += qGray(image.pixel(x, y)) > 160 ? 1 : 0;
    return pixels.isEmpty() ? 0 : double(light) / (pixels.width() * pixels.height());
}

// The box around the words of the page that make up the text, in a row; empty when not there.
QRectF BoxOfText(const PdfPage& page, const QStringList& text) {
    for (size_t i = 0; i + text.size() <= page.words.size(); ++i) {
        bool all = true;
        QRectF box;
        for (int k = 0; k < text.size() && all; ++k) {
            all = page.words[i + size_t(k)].text == text[k];
            box = box.united(page.words[i + size_t(k)].box);
        }
        if (all) return box;
    }
    return QRectF();
}

// Words on one line (their boxes share most of their height) that overlap or touch.
QStringList CollidingWords(const PdfPage& page) {
    QStringList collisions;
    for (size_t i = 0; i < page.words.size(); ++i)
        for (size_t k = i + 1; k < page.words.size(); ++k) {
            const QRectF& a = page.words[i].box;
            const QRectF& b = page.words[k].box;
            const bool sameLine = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) > 0.5 * a.height();
            const bool apart = a.right() + 1 < b.left() || b.right() + 1 < a.left();
            if (sameLine && !apart) collisions << page.words[i].text + " / " + page.words[k].text;
        }
    return collisions;
}

// Words of different lines printed over each other: across a common stretch their boxes share
// more than a quarter of the lower one's height. Lines set at their spacing share none or a sliver.
QStringList OverprintedWords(const PdfPage& page) {
    QStringList overprinted;
    for (size_t i = 0; i < page.words.size(); ++i)
        for (size_t k = i + 1; k < page.words.size(); ++k) {
            const QRectF shared = page.words[i].box.intersected(page.words[k].box);
            const double lower = std::min(page.words[i].box.height(), page.words[k].box.height());
            if (shared.width() > 0 && shared.height() > 0.25 * lower)
                overprinted << page.words[i].text + " / " + page.words[k].text;
        }
    return overprinted;
}

QString ExportOfRun(const QString& data, const QDate& day, int run) {
    return data + "/Export/books-" + day.toString("yyyy-MM-dd") + "-" + QString::number(run) + ".csv";
}

// A case from intake to bookkeeping, twice on one folder: the second case takes the next number
// of the at-need series, reuses the home's place and director, is a different family, and its
// run exports only what it posted.
TEST(HostBatch, EachCaseRunEntersTheNextCaseAndPostsItsOwnExport) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    const QDate today = QDate::currentDate();
    const QString year = QString::number(today.year());
    const QStringList figures{
        // The same place and director in both runs.
        "Service place: Main Chapel (place 1); director: Grant, Alice (professional 2)",
        "Transaction SS-01 Professional services: 2500.00", "Transaction PY-01 Payment, thank you: -1000.00",
        // IL: 5 % on services and casket, 2 % on services alone.
        "Sales tax: TX-01 215.00, TX-02 50.00; taxable 1800.00 + 0.00 + 2500.00 (both)",
        "Totals: contract 4760.00, services 2500.00, merchandise 1800.00, cash advances 195.00, tax 265.00, "
        "payments -1000.00, balance 3760.00",
        "Receivables: original charge 4760.00, current balance 3760.00, last payment -1000.00",
        // The running count as it ended, though it was written two lines above the last.
        "\t7 records Processed\n", "*** End of process ***", "Needs posting: no", "Bookkeeping export: 14 lines"};
    QByteArray golden;
    {
        QFile file(QStringLiteral(QOR_TEST_DATA "/host/golden/case-export.csv"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        golden = file.readAll();
    }
    const QStringList deceased{"Deceased: Doe, John (person ", "Deceased: Roe, John (person "};
    QString firstCardText;
    QString firstFormText;
    for (const int number : {1, 2}) {
        SCOPED_TRACE(number);
        const HostRun run = RunHost(data, {"--case"});
        const QString caseNo = year + QString("-%1").arg(number, 4, 10, QChar('0'));
        const QString exportFile = ExportOfRun(data, today, number);
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("Funeral case: " + caseNo + " (at-need series)\n")) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(deceased[number - 1])) << run.output.toStdString();
        // The home's set-up is made by the first run and found by the second; one of the case's
        // sale codes came with the seeded list.
        const QString codesAdded = number == 1 ? "5" : "0";
        const QString booksAdded = number == 1 ? "8" : "0";
        EXPECT_TRUE(run.output.contains("Sale codes: " + codesAdded + " added; bookkeeping translations for location 1: " +
                                        booksAdded + " added"))
            << run.output.toStdString();
        for (const QString& expected : figures)
            EXPECT_TRUE(run.output.contains(expected)) << expected.toStdString() << "\n" << run.output.toStdString();
        EXPECT_FALSE(run.output.contains("\t0 records Processed\n\n*** End")) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(exportFile + "\n")) << run.output.toStdString();
        EXPECT_TRUE(run.output.endsWith("batch run finished\n")) << run.output.toStdString();
        // Each address book and the case's contract editor opens on the demo data and is cancelled.
        // Each form is named in the log by the title its user sees.
        for (const QString& expected : QStringList{"[form] Address Book: People (Browse) -> cancelled",
                                                   "People address book: cancelled",
                                                   "[form] Address Book: Places (Browse) -> cancelled",
                                                   "Places address book: cancelled",
                                                   "[form] Address Book: Professionals (Browse) -> cancelled",
                                                   "Professionals address book: cancelled",
                                                   "[form] At-Need Contract " + caseNo + " -> cancelled",
                                                   "At-need contract " + caseNo + " editor: cancelled",
                                                   "[form] Transactions of Contract " + caseNo + " -> cancelled",
                                                   "Transactions of contract " + caseNo + ": unchanged"})
            EXPECT_TRUE(run.output.contains(expected)) << expected.toStdString() << "\n" << run.output.toStdString();
        for (const QString& className : QStringList{"TPersonEdit", "TPlaceEdit", "TProfessionalEdit",
                                                    "TAtNeedContractEdit", "TQueryBox"})
            EXPECT_FALSE(run.output.contains(className)) << className.toStdString() << "\n" << run.output.toStdString();
        // A cancelled editor saved nothing, and the log does not say otherwise.
        EXPECT_FALSE(run.output.contains(": saved")) << run.output.toStdString();

        // Every print of the case comes from the funeral home under one name, at one full
        // address, never from the chapel that served the case; a credit reads "-$1,000.00"
        // wherever an amount is printed.
        const QString family = deceased[number - 1].mid(10, 3);
        const QString home = "Lincoln Park Funeral Home";
        const QString street = "1 Chapel Road";
        const QString town = "Springfield, IL 62704";
        const QRegularExpression creditInParentheses(R"(\(\$[\d,]+\.\d\d\))");
        const auto expectTheHomesDocument = [&](const QString& print, const QString& text) {
            SCOPED_TRACE(print.toStdString());
            for (const QString& expected : {home, street, town})
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
            EXPECT_FALSE(text.contains("Main Chapel")) << text.toStdString();
            EXPECT_FALSE(text.contains(creditInParentheses)) << text.toStdString();
        };

        // The contract report: what a family keeps and signs. The funeral home with its address,
        // the deceased named as on the form and the card, the purchaser, the lines under the
        // subtotal of their kind (both taxes under one), the contract's total under its own
        // name, the payment as a credit so that the column adds up as printed, the balance, and
        // signature lines.
        const QString report = data + "/Documents/Contract " + caseNo + ".pdf";
        EXPECT_TRUE(run.output.contains("Contract report: " + report + " (1 page)\n")) << run.output.toStdString();
        const QString reportText = PdfLayoutText(report);
        expectTheHomesDocument(report, reportText);
        EXPECT_TRUE(LineWith(reportText, town).trimmed() == town) << reportText.toStdString();
        for (const QString& expected : QStringList{"Contract " + caseNo, "John Henry " + family,
                                                   "Signature of the purchaser", "Signature of the funeral director"})
            EXPECT_TRUE(reportText.contains(expected)) << expected.toStdString() << "\n" << reportText.toStdString();
        EXPECT_FALSE(reportText.contains(deceased[number - 1].mid(10, 9))) << reportText.toStdString();
        EXPECT_TRUE(LineWith(reportText, "Purchaser:").contains("Mary " + family)) << reportText.toStdString();
        ExpectTheCaseAddsUp(reportText, "Contract total");
        EXPECT_FALSE(reportText.contains("Report Total")) << reportText.toStdString();
        // The payment's line says once what it is, dated as the lines above it.
        const QString paymentLine = LineWith(reportText, "Payment, thank you");
        EXPECT_EQ(paymentLine.count("Payment"), 1) << paymentLine.toStdString();
        EXPECT_TRUE(paymentLine.contains(today.toString("MM/dd/yyyy"))) << paymentLine.toStdString();

        // The form document: installed from the master copies as part of the print, never by an
        // answer the run gave itself, filled from the case, each value on its label's line, a name
        // as one name and a place as an address, the arranger typed in as asked (the batch answer
        // keeps the saved text); two pages.
        const QString form = data + "/Documents/Demo Case " + caseNo + ".pdf";
        EXPECT_TRUE(run.output.contains("Case form: " + form + " (2 pages)\n")) << run.output.toStdString();
        EXPECT_FALSE(run.output.contains("Unable to find file for form: ")) << run.output.toStdString();
        EXPECT_TRUE(QFileInfo::exists(data + "/Data/Docs/Demo Case.form"));
        EXPECT_EQ(PdfPageCount(form), 2);
        const QString formText = PdfLayoutText(form);
        expectTheHomesDocument(form, formText);
        const struct {
            const char* label;
            QStringList values;
        } rows[] = {
            {"Name of the deceased:", {"John Henry " + family}},
            {"Date of death:", {today.toString("MMMM d, yyyy")}},
            {"Time of death:", {"2:35 PM"}},
            {"County of death:", {"Sangamon"}},
            {"Disposition:", {"Burial"}},
            {"Cemetery:", {"Oak Ridge Cemetery, Springfield, IL"}},
            {"Date of burial:", {today.addDays(3).toString("MMMM d, yyyy")}},
            {"Veteran:", {"x"}},
            {"Informant:", {"Mary " + family}},
            {"Funeral home:", {home, street + ", " + town}},
            {"Arranged by:", {"Alice Grant"}},
            {"Contract:", {caseNo}},
        };
        for (const auto& row : rows) {
            const QString line = LineWith(formText, row.label);
            for (const QString& value : row.values)
                EXPECT_TRUE(line.contains(value)) << row.label << " " << value.toStdString() << "\n" << formText.toStdString();
        }
        // The second page, read apart from the first, is the statement of what was selected:
        // whose it is, the deceased, the lines by group with their subtotals, the total, the
        // payment and the balance as on the contract, and the purchaser's signature and date.
        const QString statement = PdfLayoutText(form, 2);
        EXPECT_TRUE(LineWith(statement, home).trimmed() == home) << statement.toStdString();
        EXPECT_TRUE(LineWith(statement, town).trimmed() == street + ", " + town) << statement.toStdString();
        EXPECT_TRUE(LineWith(statement, "Name of the deceased:").contains("John Henry " + family)) << statement.toStdString();
        ExpectTheCaseAddsUp(statement, "Contract total");
        // The payment dated as on the contract.
        EXPECT_TRUE(LineWith(statement, "Payment, thank you").contains(today.toString("MM/dd/yyyy"))) << statement.toStdString();
        EXPECT_TRUE(LineWith(statement, "Signature of the purchaser").contains("Date")) << statement.toStdString();
        if (number == 1) firstFormText = formText;

        // The prayer card: the name, the dates and the verse of the seed book, without the hidden
        // markers the build put between its pieces, on one sheet.
        const QString card = data + "/Documents/Prayer Card " + caseNo + ".pdf";
        EXPECT_TRUE(run.output.contains("Prayer card: " + card + " (1 page)\n")) << run.output.toStdString();
        const QString cardText = PdfLayoutText(card);
        for (const QString& expected : QStringList{"John Henry " + family, "March 4, 1941",
                                                   today.toString("MMMM d, yyyy"), "I will lift up mine eyes",
                                                   "unto the hills", "cometh my help"})
            EXPECT_TRUE(cardText.contains(expected)) << expected.toStdString() << "\n" << cardText.toStdString();
        for (const QString& marker : QStringList{"[space]", "[verse]", "[end verse]"})
            EXPECT_FALSE(cardText.contains(marker)) << marker.toStdString() << "\n" << cardText.toStdString();
        if (number == 1) firstCardText = cardText;
        EXPECT_EQ(run.output.count("Prayer card of "), 1) << run.output.toStdString();
        // The labels: the case's people with the family's address, on one sheet.
        const QString labels = data + "/Documents/Labels " + caseNo + ".pdf";
        EXPECT_TRUE(run.output.contains("Labels: " + labels + " (1 page)\n")) << run.output.toStdString();
        const QString labelText = PdfLayoutText(labels);
        for (const QString& expected : QStringList{"Mary " + family, "Peter " + family, "12 Elm Street", "Springfield", "62701"})
            EXPECT_TRUE(labelText.contains(expected)) << expected.toStdString() << "\n" << labelText.toStdString();
        // The envelope: to the informant, from the funeral home (its name on the return
        // address's first line), one landscape page.
        const QString envelope = data + "/Documents/Envelope " + caseNo + ".pdf";
        EXPECT_TRUE(run.output.contains("Envelope: " + envelope + " (1 page)\n")) << run.output.toStdString();
        const QString envelopeText = PdfLayoutText(envelope);
        expectTheHomesDocument(envelope, envelopeText);
        EXPECT_TRUE(envelopeText.trimmed().startsWith(home)) << envelopeText.toStdString();
        for (const QString& expected : QStringList{"Mary " + family, "12 Elm Street"})
            EXPECT_TRUE(envelopeText.contains(expected)) << expected.toStdString() << "\n" << envelopeText.toStdString();
        EXPECT_FALSE(envelopeText.contains("Peter")) << envelopeText.toStdString();
        EXPECT_TRUE(PdfIsLandscape(envelope));

        QFile file(exportFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray exported = file.readAll();
        ExpectExportBalancesTheCase(exported, run.output);
        QByteArray lines = exported;
        lines.replace(today.toString("MM/dd/yy").toLatin1(), "DATE").replace(caseNo.toLatin1(), "CASENO");
        EXPECT_EQ(lines.toStdString(), golden.toStdString());
    }
    // The second case's prints went beside the first's, which kept their text.
    EXPECT_EQ(PdfLayoutText(data + "/Documents/Prayer Card " + year + "-0001.pdf"), firstCardText);
    EXPECT_EQ(PdfLayoutText(data + "/Documents/Demo Case " + year + "-0001.pdf"), firstFormText);
    for (const int number : {1, 2})
        for (const char* print : {"Contract", "Labels", "Envelope", "Prayer Card", "Demo Case"}) {
            const QString file = data + "/Documents/" + print + " " + year + QString("-%1").arg(number, 4, 10, QChar('0')) + ".pdf";
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        }
    auto db = qor::db::Database::Open(Dictionary(data), false);
    // The home and its cemetery, the director; the prayer verses seeded once.
    for (const auto& [table, rows] : std::map<QString, int>{{"Places", 2}, {"Professional", 1}, {"prayerverse", 2}})
        EXPECT_EQ(db->QueryNative(QString("select count(*) from %1").arg(table)).rows[0][0].AsInteger(), rows)
            << table.toStdString();
    EXPECT_EQ(db->QueryNative("select count(*) from Atneed where NeedsPosting <> 0").rows[0][0].AsInteger(), 0);
    // Every code the sale-code list offers can be posted: none lacks the location's translation.
    EXPECT_EQ(db->QueryNative("select count(*) from salecodes where SaleCode not in "
                              "(select SaleCode from books where Location = 1)")
                  .rows[0][0].AsInteger(),
              0);
    EXPECT_GE(db->QueryNative("select count(*) from salecodes").rows[0][0].AsInteger(), 8);
    // The director is one, so that the contract editor's Director list, which lists directors
    // alone, offers her; each case names its cemetery as a role of the case.
    const auto directors = db->QueryNative("select LastFirstMiddle from Professional where Bond = 'Director'").rows;
    ASSERT_EQ(directors.size(), 1u);
    EXPECT_EQ(directors[0][0].AsString(), "Grant, Alice");
    EXPECT_EQ(db->QueryNative("select count(*) from PersonEr where Bond = 'Cemetery' and PersonName = 'Oak Ridge Cemetery'")
                  .rows[0][0].AsInteger(),
              2);
    // The cancelled editors changed no contract: each row holds what its case run saved.
    const auto contracts = db->QueryNative("select ContractNo, OriginalCharge, CurrentBalance from Atneed order by ID").rows;
    ASSERT_EQ(contracts.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(contracts[i][0].AsString(), year + QString("-%1").arg(i + 1, 4, 10, QChar('0')));
        EXPECT_DOUBLE_EQ(contracts[i][1].AsFloat(), 4760);
        EXPECT_DOUBLE_EQ(contracts[i][2].AsFloat(), 3760);
    }
}

// The five prints of a case as a person sees them, rendered: every page has something on it; the
// form's headings stand on a light band; the contract report keeps inside its half-inch margins
// with no two words of a line running into each other; the envelope is a Com-10 envelope. The
// offscreen platform's notices stay off standard error.
TEST(HostBatch, TheFivePrintsOfACaseReadAsPrinted) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    const HostRun run = RunHost(data, {"--case"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.errors.contains("propagateSizeHints")) << run.errors.toStdString();
    // Nothing the run makes or copies is a question it answered itself.
    EXPECT_FALSE(run.output.contains("-> Yes")) << run.output.toStdString();
    const QString caseNo = QString("%1-0001").arg(QDate::currentDate().year());
    const auto print = [&](const char* name) { return data + "/Documents/" + name + " " + caseNo + ".pdf"; };
    for (const char* name : {"Contract", "Labels", "Envelope", "Prayer Card", "Demo Case"}) {
        const int pages = PdfPageCount(print(name));
        ASSERT_GT(pages, 0) << name;
        for (int page = 1; page <= pages; ++page) {
            const QImage image = RenderedPage(print(name), page, temp.Path());
            ASSERT_FALSE(image.isNull()) << name << " page " << page;
            EXPECT_LT(LightShare(image, image.rect()), 1.0) << name << " page " << page << " is blank";
        }
    }

    const struct {
        int page;
        QStringList heading;
    } headings[] = {{1, {"Statement", "of", "Death", "and", "Disposition"}},
                    {2, {"Statement", "of", "Funeral", "Goods", "and", "Services"}}};
    for (const auto& h : headings) {
        SCOPED_TRACE(h.heading.join(' ').toStdString());
        const QRectF box = BoxOfText(PdfWordsOf(print("Demo Case"), h.page), h.heading);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_GT(LightShare(RenderedPage(print("Demo Case"), h.page, temp.Path()), box), 0.5);
    }

    // The statement's lines, subtotals and signature lines keep apart: no two words run into each
    // other, and no line is printed over another, as a group that outgrew its box would be over
    // its subtotal.
    const PdfPage statement = PdfWordsOf(print("Demo Case"), 2);
    EXPECT_EQ(CollidingWords(statement).join("; ").toStdString(), "");
    EXPECT_EQ(OverprintedWords(statement).join("; ").toStdString(), "");
    // What is left to pay is set as the total is: its label where the total's stands, as tall, and
    // its amount against the same right edge.
    const QRectF totalLabel = BoxOfText(statement, {"Contract", "total"});
    const QRectF balanceLabel = BoxOfText(statement, {"Balance", "due"});
    ASSERT_FALSE(totalLabel.isEmpty() || balanceLabel.isEmpty());
    EXPECT_NEAR(balanceLabel.left(), totalLabel.left(), 0.5);
    EXPECT_NEAR(balanceLabel.height(), totalLabel.height(), 0.1);
    const auto amountRightOf = [&statement](const QRectF& label) {
        double right = 0;
        for (const PdfWord& word : statement.words)
            if (std::abs(word.box.bottom() - label.bottom()) < 1 && word.text.startsWith('$')) right = word.box.right();
        return right;
    };
    EXPECT_GT(amountRightOf(totalLabel), 0);
    EXPECT_NEAR(amountRightOf(balanceLabel), amountRightOf(totalLabel), 0.5);

    // Each of the sheet's four cards carries the installed dove, sharp at its printed size (at
    // least 300 pixels an inch) and drawn on a transparent ground, so the card stock shows round it.
    QProcess pdfimages;
    pdfimages.start("pdfimages", {"-list", print("Prayer Card")});
    ASSERT_TRUE(pdfimages.waitForFinished(-1));
    const QStringList listed = QString::fromUtf8(pdfimages.readAllStandardOutput()).split('\n');
    const QStringList images = listed.filter(QRegularExpression(R"(^\s*1\s+\d+\s+image\s)"));
    EXPECT_EQ(images.size(), 4) << images.join('\n').toStdString();
    EXPECT_EQ(listed.filter(QRegularExpression(R"(^\s*1\s+\d+\s+smask\s)")).size(), 4) << listed.join('\n').toStdString();
    for (const QString& image : images) {
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        const QStringList columns = image.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 14) << image.toStdString();
        EXPECT_GE(columns[12].toInt(), 300) << image.toStdString();
        EXPECT_GE(columns[13].toInt(), 300) << image.toStdString();
    }

    // The form's values stand on the baseline of the captions beside them, in one font.
    const PdfPage form = PdfWordsOf(print("Demo Case"));
    for (const auto& [caption, value] : std::map<QString, QString>{
             {"Funeral", "Lincoln"}, {"Informant:", "Mary"}, {"Cemetery:", "Oak"}, {"Arranged", "Alice"}}) {
        const QRectF captionBox = BoxOfText(form, {caption});
        const QRectF valueBox = BoxOfText(form, {value});
        ASSERT_FALSE(captionBox.isEmpty() || valueBox.isEmpty()) << caption.toStdString();
        EXPECT_NEAR(valueBox.bottom(), captionBox.bottom(), 0.5) << caption.toStdString() << " / " << value.toStdString();
    }

    const PdfPage contract = PdfWordsOf(print("Contract"));
    ASSERT_FALSE(contract.words.empty());
    const QRectF inside = QRectF(QPointF(0, 0), contract.size).adjusted(36, 36, -36, -36);
    for (const PdfWord& word : contract.words)
        EXPECT_TRUE(inside.contains(word.box)) << word.text.toStdString() << " from " << word.box.left() << ", "
                                               << word.box.top() << " to " << word.box.right() << ", " << word.box.bottom();
    EXPECT_EQ(CollidingWords(contract).join("; ").toStdString(), "");
    for (const QStringList& title : {QStringList{"Date"}, QStringList{"Sale", "Code"}, QStringList{"Description"},
                                     QStringList{"Amount"}, QStringList{"Balance", "due"}})
        EXPECT_FALSE(BoxOfText(contract, title).isEmpty()) << title.join(' ').toStdString();

    const PdfPage envelope = PdfWordsOf(print("Envelope"));
    EXPECT_NEAR(envelope.size.width(), 9.5 * 72, 0.5);
    EXPECT_NEAR(envelope.size.height(), 4.125 * 72, 0.5);
}

// The card printed from the stationery panel of a case form opened afresh, without a remake, is
// the sheet the case run printed: the same words in the same places, in the same order.
TEST(HostBatch, ThePanelPrintsTheSheetTheCaseRunPrinted) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    const HostRun entered = RunHost(data, {"--case"});
    ASSERT_EQ(entered.exitCode, 0) << entered.output.toStdString();
    const QString caseNo = QString("%1-0001").arg(QDate::currentDate().year());
    const PdfPage batch = PdfWordsOf(data + "/Documents/Prayer Card " + caseNo + ".pdf");
    ASSERT_FALSE(batch.words.empty());

    const HostRun panel = RunHost(data, {"--card", caseNo});
    ASSERT_EQ(panel.exitCode, 0) << panel.output.toStdString();
    // A number the data set has no case of is named in what the run says.
    const QString missing = QString("%1-0099").arg(QDate::currentDate().year());
    const HostRun none = RunHost(data, {"--card", missing});
    EXPECT_NE(none.exitCode, 0);
    EXPECT_TRUE(none.output.contains("No at-need case " + missing + " to open")) << none.output.toStdString();
    const QRegularExpressionMatch printed = QRegularExpression(R"(Prayer card: (.+\.pdf) \(1 page\))").match(panel.output);
    ASSERT_TRUE(printed.hasMatch()) << panel.output.toStdString();
    const PdfPage sheet = PdfWordsOf(printed.captured(1));
    EXPECT_EQ(sheet.size, batch.size);
    const auto words = [](const PdfPage& page) {
        QStringList list;
        for (const PdfWord& word : page.words)
            list << QString("%1 (%2, %3)").arg(word.text).arg(qRound(word.box.left())).arg(qRound(word.box.top()));
        return list.join('\n').toStdString();
    };
    ASSERT_EQ(sheet.words.size(), batch.words.size()) << words(sheet) << "\n--- the case run's:\n" << words(batch);
    for (size_t i = 0; i < batch.words.size(); ++i) {
        EXPECT_EQ(sheet.words[i].text, batch.words[i].text) << i;
        EXPECT_NEAR(sheet.words[i].box.left(), batch.words[i].box.left(), 0.5) << batch.words[i].text.toStdString();
        EXPECT_NEAR(sheet.words[i].box.top(), batch.words[i].box.top(), 0.5) << batch.words[i].text.toStdString();
    }
}

// ---- A data set gone missing, and prints of a run before ------------------------------------------

// The files of a folder, hidden ones too, with their bytes; sub-folders are left out.
std::map<QString, QByteArray> FilesOf(const QString& folder) {
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(dir.filePath(name));
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return files;
}

// The database of a data folder as a run left it, kept aside and put back whole.
struct KeptDatabase {
    explicit KeptDatabase(const QString& data) : file(Dictionary(data)) {
        for (const QString& part : {file, file + "-wal"}) {
            QFile in(part);
            if (in.open(QIODevice::ReadOnly)) bytes[part] = in.readAll();
        }
    }
    void PutBack() const {
        for (const char* companion : {"-wal", "-shm"}) QFile::remove(file + companion);
        for (const auto& [part, content] : bytes) {
            QFile out(part);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(content);
        }
    }
    QString file;
    std::map<QString, QByteArray> bytes;
};

// A data set that ads.ini names and that has gone (its dictionary deleted, or the alias
// mistyped) is never started over empty by a batch run: the run stops with one line that names
// what is missing and the newest backup, makes nothing, and leaves the prints and exports of the
// runs before as they were.
// An error the host did not foresee (here a date that a trigger of the data set spoils as the
// case run posts the deceased) ends the run with its message and exit code 1, not an abort.
TEST(HostBatch, AnErrorNobodyForesawEndsTheRunWithItsMessage) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    ASSERT_EQ(RunHost(data).exitCode, 0);
    qor::db::Database::Open(data + "/Bin/data", false)
        ->ExecuteNative("CREATE TRIGGER spoils_dates AFTER INSERT ON Person BEGIN "
                        "UPDATE Person SET DeathDate = 'not a date' WHERE rowid = new.rowid; END");
    const HostRun run = RunHost(data, {"--case"});
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString() << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QRegularExpression("^qorhost: .+", QRegularExpression::MultilineOption)))
        << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("terminate called")) << run.errors.toStdString();
}

TEST(HostBatch, AMissingDataSetStopsTheRunAndNamesTheBackup) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    ASSERT_EQ(RunHost(data, {"--case"}).exitCode, 0);
    const QString dictionary = Dictionary(data);
    const QString adsIni = data + "/Bin/ads.ini";
    const KeptDatabase kept(data);
    const QString backup = data + "/Bin/Backup";
    const struct {
        const char* name;
        bool withBackup;
        bool mistyped;  // else the dictionary is deleted
        QString missing;
    } cases[] = {
        {"dictionary deleted, a backup beside it", true, false, dictionary},
        {"alias mistyped, a backup beside it", true, true, data + "/Bin/dta"},
        {"dictionary deleted, no backup", false, false, dictionary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withBackup) {
            ASSERT_TRUE(QDir().mkpath(backup) && QFile::copy(dictionary, backup + "/qor.add"));
        }
        const std::map<QString, QByteArray> prints = FilesOf(data);
        const std::map<QString, QByteArray> exports = FilesOf(data + "/Export");
        const QByteArray aliases = FilesOf(data + "/Bin").at("ads.ini");
        if (c.mistyped) {
            TIniFile(adsIni).WriteString("Databases", "QOR", data + "/Bin/dta/qor.add;D");
        } else {
            ASSERT_TRUE(QFile::remove(dictionary));
        }

        const HostRun run = RunHost(data, {"--case"});
        EXPECT_EQ(run.exitCode, 1);
        const QString line = "qorhost: the data set that " + adsIni + " names is missing: " + c.missing + " not found; " +
                             (c.withBackup ? "the newest backup to restore is " + backup : QString("no backup of it was found")) +
                             "; nothing was made in its place\n";
        EXPECT_TRUE(run.errors.contains(line)) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count("qorhost:"), 1) << run.errors.toStdString();
        EXPECT_FALSE(run.output.contains("Start-up checks")) << run.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.missing));
        EXPECT_TRUE(FilesOf(data) == prints);
        EXPECT_TRUE(FilesOf(data + "/Export") == exports);

        QFile::remove(adsIni);
        QFile restored(adsIni);
        ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
        restored.write(aliases);
        restored.close();
        kept.PutBack();
        QDir(backup).removeRecursively();
    }
}

// With the temporary folder one that everybody may write, as /tmp, what stands under the case
// form's print file name there (a link somebody planted, or an earlier run's file this run may
// not write, as the superuser's run leaves for the next user) neither receives the print nor
// stops the run.
TEST(HostBatch, TheCaseFormPrintsWhateverStandsUnderItsNameInASharedTempFolder) {
    const struct {
        const char* standing;
        bool link;
    } cases[] = {{"a planted link", true}, {"an earlier run's file it may not write", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standing);
        qor::test::TempFolder temp;
        const QString shared = temp.File("shared");
        qor::test::MakeSharedLikeTmp(shared);
        const QString named = shared + "/Demo Case.form.print";
        const QString victim = temp.File("victim.txt");
        {
            QFile file(c.link ? victim : named);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        if (c.link) {
            ASSERT_TRUE(QFile::link(victim, named));
        } else {
            ASSERT_TRUE(QFile::setPermissions(named, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const std::optional<QByteArray> savedTemp =
            qEnvironmentVariableIsSet("TEMP") ? std::optional(qgetenv("TEMP")) : std::nullopt;
        qputenv("TEMP", QFile::encodeName(shared));
        const HostRun run = RunHost(temp.File("demo"), {"--case"});
        if (savedTemp) qputenv("TEMP", *savedTemp);
        else qunsetenv("TEMP");
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
        const QString caseNo = QString("%1-0001").arg(QDate::currentDate().year());
        EXPECT_GT(PdfPageCount(temp.File("demo/Documents/Demo Case " + caseNo + ".pdf")), 0);
        QFile kept(c.link ? victim : named);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "kept");
        EXPECT_EQ(QFileInfo(named).isSymLink(), c.link);
        // The print file only carried the pages to the PDF: the run leaves none in its own folder.
        QDirIterator left(shared, {"*.print"}, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (left.hasNext()) {
            const QString file = left.next();
            EXPECT_EQ(file, named) << "left behind";
        }
    }
}

// A run that prints a case whose prints an earlier run left, as after the data set was put back
// from a backup, keeps both: the new prints take a name of their own, the earlier ones stay.
TEST(HostBatch, APrintNeverReplacesAnEarlierRunsPrint) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    ASSERT_EQ(RunHost(data).exitCode, 0);
    const KeptDatabase beforeTheCase(data);
    ASSERT_EQ(RunHost(data, {"--case"}).exitCode, 0);
    const std::map<QString, QByteArray> earlier = FilesOf(data);
    const std::map<QString, QByteArray> earlierExports = FilesOf(data + "/Export");
    beforeTheCase.PutBack();

    const HostRun again = RunHost(data, {"--case"});
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    const QString caseNo = QString("%1-0001").arg(QDate::currentDate().year());
    for (const char* name : {"Contract", "Labels", "Envelope", "Prayer Card", "Demo Case"}) {
        const QString second = data + "/Documents/" + name + " " + caseNo + " (2).pdf";
        EXPECT_TRUE(again.output.contains(": " + second + " (")) << name << "\n" << again.output.toStdString();
        EXPECT_GT(PdfPageCount(second), 0) << name;
    }
    const std::map<QString, QByteArray> now = FilesOf(data);
    for (const auto& [name, bytes] : earlier) {
        ASSERT_TRUE(now.count(name)) << name.toStdString();
        EXPECT_TRUE(now.at(name) == bytes) << name.toStdString();
    }
    const std::map<QString, QByteArray> exportsNow = FilesOf(data + "/Export");
    EXPECT_EQ(exportsNow.size(), earlierExports.size() + 1);
    for (const auto& [name, bytes] : earlierExports) EXPECT_TRUE(exportsNow.count(name) && exportsNow.at(name) == bytes);
}

// Two case runs at once on one folder: each prints the case it entered, under that case's number.
TEST(HostBatch, TwoCaseRunsAtOnceEachPrintTheirOwnCase) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    ASSERT_EQ(RunHost(data).exitCode, 0);
    QProcess hosts[2];
    for (QProcess& host : hosts) {
        host.setProcessEnvironment(HostEnvironment(true));
        host.start(QStringLiteral(QORHOST_PROGRAM), {"--batch", "--data", data, "--case"});
        host.closeWriteChannel();
    }
    QStringList numbers;
    for (QProcess& host : hosts) {
        ASSERT_TRUE(host.waitForFinished(-1));
        const QString output = QString::fromUtf8(host.readAllStandardOutput());
        ASSERT_EQ(host.exitCode(), 0) << output.toStdString();
        const QRegularExpressionMatch entered = QRegularExpression(R"(Funeral case: (\S+) \(at-need series\))").match(output);
        ASSERT_TRUE(entered.hasMatch()) << output.toStdString();
        const QString caseNo = entered.captured(1);
        numbers << caseNo;
        for (const char* name : {"Contract", "Labels", "Envelope", "Prayer Card", "Demo Case"})
            EXPECT_TRUE(output.contains(data + "/Documents/" + name + " " + caseNo + ".pdf")) << name << "\n" << output.toStdString();
        EXPECT_TRUE(PdfLayoutText(data + "/Documents/Contract " + caseNo + ".pdf").contains("Contract " + caseNo));
        EXPECT_TRUE(LineWith(PdfLayoutText(data + "/Documents/Demo Case " + caseNo + ".pdf"), "Contract:").contains(caseNo));
    }
    EXPECT_NE(numbers[0], numbers[1]);
}

// A stationery file the host cannot read stops the card with the reason, names the file, and
// prints no card; the case itself was kept before.
TEST(HostBatch, AStationeryFileOfAnotherFormIsRefusedWithItsReason) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    ASSERT_EQ(RunHost(data, {"--case"}).exitCode, 0);
    const QString vespra = data + "/Data/Vespra/Prayer Card";
    const struct {
        const char* file;
        const char* text;  // null: the file is missing
        const char* reason;
    } cases[] = {
        {".pc", "[Stationery]\nVersion=2\n[Card]\nPieces=Name\n", ": version 2; this program reads version 1"},
        {".font", "[Name]\nSize=20\n", ": not a stationery file (no [Stationery] Version)"},
        {".pc", "[Stationery]\nVersion=1\n[Card]\nPieces=Name,Photo\n", ": unknown piece \"Photo\" (Picture, Name, Dates or Verse)"},
        {".layout", nullptr, ": no such file"},
    };
    int caseNumber = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const QString path = vespra + c.file;
        QFile original(path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray kept = original.readAll();
        original.close();
        QFile::remove(path);
        if (c.text) {
            QFile bad(path);
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write(c.text);
        }
        const HostRun run = RunHost(data, {"--case"});
        ++caseNumber;
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.contains("The prayer card was not made: " + path + c.reason + "\n")) << run.output.toStdString();
        EXPECT_TRUE(run.output.endsWith("batch run failed\n")) << run.output.toStdString();
        const QString card = data + QString("/Documents/Prayer Card %1-%2.pdf").arg(QDate::currentDate().year()).arg(caseNumber, 4, 10, QChar('0'));
        EXPECT_FALSE(QFileInfo::exists(card));
        QFile::remove(path);
        QFile restored(path);
        ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
        restored.write(kept);
    }
}

// ---- Stopping a case run ------------------------------------------------------------------------

// What a data folder holds, counted from outside the host.
struct Holdings {
    QString integrity;
    std::map<QString, qint64> counts;
    QStringList exports;
    bool operator==(const Holdings&) const = default;
};

Holdings HoldingsOf(const QString& data) {
    Holdings holdings;
    auto db = qor::db::Database::Open(Dictionary(data), false);
    holdings.integrity = db->QueryNative("PRAGMA integrity_check").rows[0][0].AsString();
    const std::pair<const char*, const char*> counted[] = {
        {"persons", "select count(*) from Person"},
        {"relatives", "select count(*) from PersonEr"},
        {"funerals", "select count(*) from Funeral"},
        {"contracts", "select count(*) from Atneed"},
        {"transactions", "select count(*) from AnXactions"},
        {"unposted", "select count(*) from AnXactions where Posted = 0 or Posted is null"},
    };
    for (const auto& [name, sql] : counted) holdings.counts[name] = db->QueryNative(sql).rows[0][0].AsInteger();
    holdings.exports = QDir(data + "/Export").entryList(QDir::Files, QDir::Name);
    return holdings;
}

// One whole case more: three persons, five bonds (two relatives, an informant, a purchaser, the cemetery), a funeral, a
// contract, seven transactions, all posted, and one export more.
Holdings WithOneCaseMore(Holdings holdings, const QString& exportName) {
    for (const auto& [name, more] : std::map<QString, qint64>{
             {"persons", 3}, {"relatives", 5}, {"funerals", 1}, {"contracts", 1}, {"transactions", 7}})
        holdings.counts[name] += more;
    holdings.exports.append(exportName);
    holdings.exports.sort();
    return holdings;
}

// Every file of a folder and its sub-folders into another, which is made.
bool CopyFolder(const QString& from, const QString& to) {
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target)) return false;
    }
    return true;
}

// A data folder copied elsewhere is a folder of its own: a case run on the copy says that it
// pointed the copy's aliases into the copy, and enters its case there, not in the original.
TEST(HostBatch, ACopiedDataFolderWritesIntoItselfOnly) {
    qor::test::TempFolder temp;
    const QString original = temp.File("original");
    const QString copy = temp.File("copy");
    ASSERT_EQ(RunHost(original, {"--case"}).exitCode, 0);
    ASSERT_TRUE(CopyFolder(original, copy));
    const Holdings before = HoldingsOf(original);

    const HostRun run = RunHost(copy, {"--case"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("Alias QOR pointed into this data folder: " + copy + "/Bin/data/qor.add (it pointed to " +
                                    original + "/Bin/data/qor.add)"))
        << run.output.toStdString();
    EXPECT_TRUE(HoldingsOf(original) == before);
    EXPECT_EQ(HoldingsOf(copy).counts.at("funerals"), before.counts.at("funerals") + 1);

    const HostRun again = RunHost(copy);
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_FALSE(again.output.contains("pointed into")) << again.output.toStdString();
}

// Ctrl-C at several moments of a case run: the run stops cleanly, says what it kept, and exits
// 128 + the signal however late the signal came; the data folder holds what it held before, or,
// when the signal came after the case was saved, the whole case. Never a part of one. The next
// run exports only what it posted itself.
TEST(HostBatch, ACaseRunStoppedAtAnyMomentLeavesNoPartOfItsCase) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    const QDate today = QDate::currentDate();
    ASSERT_EQ(RunHost(data, {"--case"}).exitCode, 0);
    int runs = 1;
    const struct {
        const char* moment;
        int signal;
    } moments[] = {
        {"Logged on as", SIGINT},           {"Service place:", SIGINT},       {"Deceased:", SIGINT},
        {"Funeral case:", SIGHUP},          {"Transaction ME-01", SIGINT},    {"Receivables:", SIGINT},
        {"Posting transactions on", SIGINT}, {"Transaction CA-01", SIGTERM}, {"Contract report:", SIGINT},
        {"Labels:", SIGTERM},
    };
    int interrupted = 0;
    for (const auto& m : moments) {
        SCOPED_TRACE(m.moment);
        const Holdings before = HoldingsOf(data);
        ASSERT_EQ(before.integrity, "ok");
        EXPECT_EQ(before.counts.at("unposted"), 0);
        bool sent = false;
        const HostRun run = RunHostWith({"--batch", "--data", data, "--case"}, true, [&](const QString& line, QProcess& host) {
            if (sent || !line.startsWith(m.moment)) return;
            ::kill(pid_t(host.processId()), m.signal);
            sent = true;
        });
        ASSERT_TRUE(sent) << run.output.toStdString();
        const Holdings after = HoldingsOf(data);
        EXPECT_EQ(after.integrity, "ok");
        EXPECT_EQ(run.exitCode, 128 + m.signal) << run.output.toStdString();
        // No setting is left half written beside its file.
        EXPECT_EQ(QDir(data + "/Bin").entryList({".*.??????"}, QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(run.output.endsWith("batch run interrupted\n")) << run.output.toStdString();
        if (after == before) {
            ++interrupted;
            EXPECT_TRUE(run.output.contains("no case was entered") || run.output.contains("nothing of it was kept"))
                << run.output.toStdString();
        } else {
            ++runs;
            EXPECT_TRUE(after == WithOneCaseMore(before, QFileInfo(ExportOfRun(data, today, runs)).fileName()))
                << run.output.toStdString();
            const QString caseNo = QString("%1-%2").arg(today.year()).arg(runs, 4, 10, QChar('0'));
            EXPECT_TRUE(run.output.contains("Interrupted: case " + caseNo + " was kept")) << run.output.toStdString();
        }
    }
    // Most moments come well before the case is kept, so most of these runs were stopped before
    // it; the prints come after it.
    EXPECT_GT(interrupted, 0);
    EXPECT_GT(runs, 1);

    const HostRun next = RunHost(data, {"--case"});
    ASSERT_EQ(next.exitCode, 0) << next.output.toStdString();
    EXPECT_TRUE(next.output.contains("\t7 records Processed\n")) << next.output.toStdString();
    QFile file(ExportOfRun(data, today, runs + 1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << next.output.toStdString();
    const QByteArray exported = file.readAll();
    EXPECT_EQ(exported.count('\n'), 14);
    ExpectExportBalancesTheCase(exported, next.output);
}

}  // namespace

namespace {

// The demo data folder's dictionary on a new database of the run's server.
QString DemoDataOnServer(const QString& data) {
    const QString server = qor::test::NewServerDatabase().ToText();
    QString error;
    EXPECT_TRUE(qor::db::CopyDataFile(data + "/Bin/data", "qor.add", server, true, &error)) << error.toStdString();
    return server;
}

// The demo folder's alias QOR made a remote alias of that database, over the loopback port, with
// the password file and CA of the run's server named in the installation's settings.
void PointAliasAtServer(const QString& data, const QString& server) {
    const auto target = qor::db::ServerTarget::FromText(server);
    ASSERT_TRUE(target);
    TIniFile ads(data + "/Bin/ads.ini");
    ads.WriteString("Databases", "QOR", "//127.0.0.1/" + target->database + "/qor.add;D");
    ads.WriteString("QOR_info", "ServerType", "Remote");
    ads.WriteString("127.0.0.1", "LAN_IP", "127.0.0.1");
    ads.WriteString("127.0.0.1", "LAN_PORT", QString::number(qor::test::Server().port));
    TIniFile security(data + "/Bin/Security.ini");
    security.WriteString("Database Server", "PassFile", qor::test::Server().passFile);
    security.WriteString("Database Server", "CAFile", qor::test::Server().caFile);
}

}  // namespace

// The demo data folder, with a case in it, onto the server and back: every table, row, memo and
// counter as it was.
TEST(HostServer, TheDemoDataFolderGoesOntoTheServerAndBackUnchanged) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    ASSERT_EQ(RunHost(data, {"--case"}).exitCode, 0);
    const QStringList original = qor::test::DatabaseContents(data + "/Bin/data");
    const QString server = DemoDataOnServer(data);
    EXPECT_TRUE(qor::test::SameLines(qor::test::DatabaseContents(server), original));
    QString error;
    ASSERT_TRUE(qor::db::CopyDataFile(server, "qor.add", temp.File("back"), true, &error)) << error.toStdString();
    EXPECT_TRUE(qor::test::SameLines(qor::test::DatabaseContents(temp.File("back")), original));
}

// The case run on a data folder whose alias QOR is a remote alias of the server: the case is
// entered, posted and printed as on a folder, and the server holds it.
TEST(HostServer, ACaseRunOnTheServerEntersAndPrintsItsCase) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    ASSERT_EQ(RunHost(data, {"--case"}).exitCode, 0);
    const QString server = DemoDataOnServer(data);
    PointAliasAtServer(data, server);

    const HostRun run = RunHost(data, {"--case"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
    const QString caseNo = QString("%1-0002").arg(QDate::currentDate().year());
    EXPECT_TRUE(run.output.contains("Funeral case: " + caseNo + " (at-need series)\n")) << run.output.toStdString();
    for (const QString& expected : {QString("Totals: contract 4760.00, services 2500.00, merchandise 1800.00, "
                                            "cash advances 195.00, tax 265.00, payments -1000.00, balance 3760.00"),
                                    QString("Needs posting: no"), QString("Bookkeeping export: 14 lines")})
        EXPECT_TRUE(run.output.contains(expected)) << expected.toStdString() << "\n" << run.output.toStdString();
    for (const char* name : {"Contract", "Labels", "Envelope", "Prayer Card", "Demo Case"})
        EXPECT_GT(PdfPageCount(data + "/Documents/" + name + " " + caseNo + ".pdf"), 0) << name;
    EXPECT_FALSE(run.output.contains(qor::test::Server().passFile)) << run.output.toStdString();
    auto db = qor::db::Database::Open(server, false);
    EXPECT_EQ(db->Query("select count(*) from Funeral").rows.at(0).at(0).AsInteger(), 2);
    // Each exchange waits on the link: over a branch office's link the run waits on those its work
    // needs, and no more.
    const QRegularExpressionMatch exchanges =
        QRegularExpression("\nExchanges with the database server: (\\d+)\n").match(run.output);
    ASSERT_TRUE(exchanges.hasMatch()) << run.output.toStdString();
    EXPECT_LE(exchanges.captured(1).toInt(), 320);

    // The start-up checks do not reach the server, and do not say that they did: with nothing
    // listening at the alias's port they pass as before, and the run fails when the data set opens.
    const QString passed = "Start-up checks passed: the aliases and the local data folder were in place; the database "
                           "server that the alias QOR names is reached next\n";
    EXPECT_TRUE(run.output.contains(passed)) << run.output.toStdString();
    TIniFile(data + "/Bin/ads.ini").WriteString("127.0.0.1", "LAN_PORT", "1");
    const HostRun unreached = RunHost(data, {"--case"});
    EXPECT_EQ(unreached.exitCode, 1) << unreached.output.toStdString();
    EXPECT_TRUE(unreached.output.contains(passed)) << unreached.output.toStdString();
    EXPECT_TRUE(unreached.output.contains("batch run failed")) << unreached.output.toStdString();
}

namespace {

// The installation's settings name the run's server's password file and CA, as a technician's do.
void NameTheTestServersFiles(const QString& data) {
    TIniFile security(data + "/Bin/Security.ini");
    security.WriteString("Database Server", "PassFile", qor::test::Server().passFile);
    security.WriteString("Database Server", "CAFile", qor::test::Server().caFile);
}

// A database of the run's server as the copy command takes it: host:port/database.
QString CopyAddressOf(const QString& server) {
    return QString("127.0.0.1:%1/%2").arg(qor::test::Server().port).arg(qor::db::ServerTarget::FromText(server)->database);
}

}  // namespace

// The copy command of a technician moving the installation onto a server and back: the data set
// of the data folder onto an empty database, refused onto one that holds it now, and back into a
// folder that holds none, refused into the data folder that still holds its own. The password
// file and CA reach the copy through the installation's settings alone.
TEST(HostServer, TheCopyCommandTakesTheDataSetOntoTheServerAndBack) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    ASSERT_EQ(RunHost(data).exitCode, 0);
    NameTheTestServersFiles(data);
    const QString server = qor::test::NewServerDatabase().ToText();
    const QString address = CopyAddressOf(server);
    const QStringList original = qor::test::DatabaseContents(data + "/Bin/data");

    const HostRun onto = RunHostWith({"--data", data, "--copy-to-server", address}, false);
    ASSERT_EQ(onto.exitCode, 0) << onto.output.toStdString() << onto.errors.toStdString();
    EXPECT_TRUE(qor::test::SameLines(qor::test::DatabaseContents(server), original));
    EXPECT_TRUE(onto.output.contains("Copied table Person")) << onto.output.toStdString();
    EXPECT_FALSE(onto.output.contains(qor::test::Server().passFile)) << onto.output.toStdString();

    // A server given as its address is answered about that address, not about keys of ads.ini; the
    // default port is spoken of only when the address gives none (a script gives the demo's port).
    const struct {
        QString address;
        QString answer;
        bool portWord;
    } unreachable[] = {
        {"127.0.0.1:1", "listens at 127.0.0.1 on port 1, the address given (127.0.0.1:1).", false},
        {"127.0.0.1:1/qor", "listens at 127.0.0.1 on port 1, the address given (127.0.0.1:1/qor).", false},
        {"127.0.0.1", "listens at 127.0.0.1 on port 6262, the address given (127.0.0.1). An address without a port "
                      "means 6262, where PostgreSQL's own is 5432: give 127.0.0.1:5432 for that.", true},
    };
    for (const auto& c : unreachable) {
        const HostRun unreached = RunHostWith({"--data", data, "--copy-to-server", c.address}, false);
        EXPECT_EQ(unreached.exitCode, 1) << c.address.toStdString();
        EXPECT_TRUE(unreached.output.contains(c.answer)) << unreached.output.toStdString();
        EXPECT_EQ(unreached.output.contains("5432"), c.portWord) << unreached.output.toStdString();
        EXPECT_FALSE(unreached.output.contains("ads.ini")) << unreached.output.toStdString();
        EXPECT_FALSE(unreached.output.contains("as typed")) << unreached.output.toStdString();
    }

    const HostRun again = RunHostWith({"--data", data, "--copy-to-server", address}, false);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.output.contains("is not empty")) << again.output.toStdString();

    const HostRun back = RunHostWith({"--data", data, "--copy-from-server", address, "--folder", temp.File("back")}, false);
    ASSERT_EQ(back.exitCode, 0) << back.output.toStdString() << back.errors.toStdString();
    EXPECT_TRUE(qor::test::SameLines(qor::test::DatabaseContents(temp.File("back")), original));
    // The copy is as private as the installation's own data set.
    EXPECT_EQ(QFile::permissions(temp.File("back/qor.add")), QFile::permissions(data + "/Bin/data/qor.add"));
    EXPECT_FALSE(QFile::permissions(temp.File("back/qor.add")) & (QFile::ReadGroup | QFile::ReadOther));

    const HostRun over = RunHostWith({"--data", data, "--copy-from-server", address}, false);
    EXPECT_EQ(over.exitCode, 1);
    EXPECT_TRUE(over.output.contains(data + "/Bin/data/qor.add holds a data set already")) << over.output.toStdString();
    EXPECT_EQ(qor::test::DatabaseContents(data + "/Bin/data"), original);
}

// Ctrl-C or TERM just as a copy ends, however late it comes, ends the run with the signal's
// status, as a stop at any other moment does: a script that ran the copy does not go on as if
// nobody had asked it to stop. The copy that was done is kept whole.
TEST(HostServer, ASignalAsTheCopyEndsEndsTheRunWithItsStatus) {
    qor::test::TempFolder temp;
    const QString data = temp.File("demo");
    ASSERT_EQ(RunHost(data).exitCode, 0);
    NameTheTestServersFiles(data);
    const QStringList original = qor::test::DatabaseContents(data + "/Bin/data");
    // At the line that says the copy is done, or at the one that says every table was copied
    // (the transaction just ended): the run says the copy was kept.
    const struct {
        int signal;
        const char* start;
        const char* end;
    } moments[] = {{SIGINT, "Copy of the data set", ": done"}, {SIGTERM, "Copy of the data set", ": done"},
                   {SIGINT, "Copied /", ""}};
    for (const auto& m : moments) {
        SCOPED_TRACE(std::to_string(m.signal) + " at " + m.start);
        const QString server = qor::test::NewServerDatabase().ToText();
        const QString address = CopyAddressOf(server);
        bool sent = false;
        const HostRun run = RunHostWith({"--data", data, "--copy-to-server", address}, false,
                                        [&](const QString& line, QProcess& host) {
                                            if (sent || !line.startsWith(m.start) || !line.endsWith(m.end)) return;
                                            ::kill(pid_t(host.processId()), m.signal);
                                            sent = true;
                                        });
        ASSERT_TRUE(sent) << run.output.toStdString() << run.errors.toStdString();
        EXPECT_EQ(run.shellStatus, 128 + m.signal) << run.output.toStdString();
        EXPECT_TRUE(qor::test::SameLines(qor::test::DatabaseContents(server), original));
        // (Unless the signal came after the run's last look, and ended it by itself.)
        if (run.exitCode != -1) {
            EXPECT_TRUE(run.output.contains("Interrupted once the copy was done: the copy was kept")) << run.output.toStdString();
        }
    }
}

namespace {

// Whether a connection as the user reaches the test server, at the host (its socket folder or an
// address) and the port, without any password.
bool Connects(const QString& host, int port, const QString& user) {
    const QByteArray info = QStringLiteral("host='%1' port=%2 user='%3' dbname=postgres passfile=/nonexistent/passfile "
                                           "sslmode=prefer connect_timeout=10")
                                .arg(host).arg(port).arg(user).toUtf8();
    PGconn* connection = PQconnectdb(info.constData());
    const bool connected = PQstatus(connection) == CONNECTION_OK;
    PQfinish(connection);
    return connected;
}

mode_t ModeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 07777;
}

}  // namespace

// The run's server takes commands from its superuser, so no other account of the computer may
// reach it: the folder of its socket, the file that names the socket and the password file are
// the tester's alone (the server's user's too when root runs the tests), and another account
// connects neither over the socket nor over the loopback port, whoever it says it is.
TEST(HostServer, NoOtherAccountOfTheComputerReachesTheTestServer) {
    const qor::test::TestServer& server = qor::test::Server();
    const QString envFile = qEnvironmentVariable("QOR_TEST_SERVER") + "/env";
    for (const QString& path : {server.socketFolder, envFile, server.passFile})
        EXPECT_EQ(ModeOf(path) & 077, 0u) << path.toStdString() << std::oct << " mode " << ModeOf(path);
    EXPECT_TRUE(Connects(server.socketFolder, server.port, server.superuser)) << "the test programs' own link";
    if (::geteuid() != 0)
        GTEST_SKIP() << "another account's attempt needs root (it runs as the user nobody); the modes above were checked";
    qor::test::TempFolder temp;
    qor::test::AsOrdinaryUser(temp.Path(), [&] {
        for (const QString& user : {server.superuser, QStringLiteral("ADSSYS"), QStringLiteral("Trevalin")}) {
            EXPECT_FALSE(Connects(server.socketFolder, server.port, user)) << "over the socket as " << user.toStdString();
            EXPECT_FALSE(Connects("127.0.0.1", server.port, user)) << "over the loopback port as " << user.toStdString();
        }
        EXPECT_FALSE(QFile(envFile).open(QIODevice::ReadOnly));
        EXPECT_FALSE(QFile(server.passFile).open(QIODevice::ReadOnly));
    });
}

// The superuser's socket line lets the superuser in only as the system users it names (peer);
// "trust" would let in any account that reaches the socket, with the folder's mode the one thing
// in the way. Read as the server reads its pg_hba.conf: no line trusts anybody, and the first
// socket line that could take the superuser is the peer line.
TEST(HostServer, TheTestServersSuperuserIsLetInOnlyAsItsSystemUser) {
    const qor::test::TestServer& server = qor::test::Server();
    const QByteArray info = QStringLiteral("host='%1' port=%2 user='%3' dbname=postgres")
                                .arg(server.socketFolder).arg(server.port).arg(server.superuser).toUtf8();
    PGconn* connection = PQconnectdb(info.constData());
    ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
    PGresult* rules = PQexec(connection, "SELECT line_number, type, array_to_string(database, ','), "
                                         "array_to_string(user_name, ','), auth_method, coalesce(error, '') "
                                         "FROM pg_hba_file_rules ORDER BY line_number");
    ASSERT_EQ(PQresultStatus(rules), PGRES_TUPLES_OK) << PQerrorMessage(connection);
    std::optional<QString> superusersLine;
    for (int row = 0; row < PQntuples(rules); ++row) {
        auto value = [&](int column) { return QString::fromUtf8(PQgetvalue(rules, row, column)); };
        const QString line = QStringLiteral("line %1: %2 %3 %4 %5").arg(value(0), value(1), value(2), value(3), value(4));
        EXPECT_EQ(value(5).toStdString(), "") << line.toStdString();
        EXPECT_NE(value(4).toStdString(), "trust") << line.toStdString();
        const QStringList databases = value(2).split(u',');
        const QStringList users = value(3).split(u',');
        const bool forTheSuperuser = users.contains(server.superuser) || users.contains(QStringLiteral("all"));
        const bool forItsDatabase = databases.contains(QStringLiteral("all")) || databases.contains(QStringLiteral("postgres"));
        if (!superusersLine && value(1) == QStringLiteral("local") && forTheSuperuser && forItsDatabase)
            superusersLine = line;
    }
    PQclear(rules);
    PQfinish(connection);
    ASSERT_TRUE(superusersLine.has_value()) << "no socket line takes the superuser " << server.superuser.toStdString();
    EXPECT_TRUE(superusersLine->contains(QStringLiteral(" %1 peer").arg(server.superuser))) << superusersLine->toStdString();
}

// Every program of the run works in a temporary folder made for this run alone: a real folder,
// the tester's, that other accounts may pass through to a folder handed to them but may neither
// list nor write (an open or a world-writable sticky folder would let them plant names or fill
// it).
TEST(HostRun, TheRunsTemporaryFolderIsTheTestersAlone) {
    const QByteArray folder = qgetenv("TMPDIR");
    ASSERT_FALSE(folder.isEmpty()) << "no TMPDIR: run the program through ctest (scripts/test)";
    struct stat status {};
    ASSERT_EQ(::lstat(folder.constData(), &status), 0) << folder.constData();
    EXPECT_TRUE(S_ISDIR(status.st_mode)) << folder.constData() << " is no real folder";
    EXPECT_EQ(status.st_uid, ::geteuid()) << folder.constData();
    EXPECT_EQ(status.st_mode & 07777, 0711u) << folder.constData() << std::oct << " mode " << (status.st_mode & 07777);
}
